#pragma once

#include "core/state/notifier.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

// How line quantities are entered in the operation forms.
enum class SalesQuantityInputMode { manual, manualAndScale, scaleOnly };
// How the quantity field behaves when both typing and the scale are allowed.
enum class SalesManualAndScaleEntryStyle { focusLiveScale, emptyUntilF6 };
// From where the compact drawer slides in.
enum class SalesMobileDrawerDirection { rightToLeft, topToBottom };

// "manual", "manual_and_scale", "scale_only".
QString salesQuantityInputModeId(SalesQuantityInputMode mode);
// The mode whose id equals the trimmed text (compared exactly); manual otherwise.
SalesQuantityInputMode salesQuantityInputModeFromId(const QString &id);
// "focus_live_scale", "empty_until_f6".
QString salesManualAndScaleEntryStyleId(SalesManualAndScaleEntryStyle style);
// The style whose id equals the trimmed text; focusLiveScale otherwise.
SalesManualAndScaleEntryStyle salesManualAndScaleEntryStyleFromId(const QString &id);

// The special functions of operations, kept in the local configuration file
// and held in memory for the whole run. Each value is published through its
// notifier so open screens follow a change at once. Setters update memory and
// notify first, then write; a failed write is ignored.
class SalesMobileSpecialPreferences {
public:
    static inline const QString kAnimationSoundKey = QStringLiteral("sales_mobile_drawer_animation_sound");
    static inline const QString kDrawerDirectionKey = QStringLiteral("sales_mobile_drawer_direction");
    static inline const QString kFinalizeChecklistKey = QStringLiteral("sales_finalize_checklist_enabled");
    static inline const QString kQuantityDecimalPlacesKey = QStringLiteral("sales_quantity_decimal_places");
    static inline const QString kQuantityInputModeKey = QStringLiteral("sales_quantity_input_mode");
    static inline const QString kManualAndScaleEntryStyleKey = QStringLiteral("sales_manual_and_scale_entry_style");

    // Reads the six settings the first time in the run; later calls return at once.
    static QCoro::Task<> ensureLoaded();
    static bool isLoaded();

    // 3 stays 3, anything else becomes 2.
    static QCoro::Task<> setQuantityDecimalPlaces(int places);
    static QCoro::Task<> setFinalizeChecklistEnabled(bool enabled);
    static QCoro::Task<> setQuantityInputMode(SalesQuantityInputMode mode);
    static QCoro::Task<> setManualAndScaleEntryStyle(SalesManualAndScaleEntryStyle style);

    static bool animationSoundEnabled();
    static SalesMobileDrawerDirection drawerDirection();
    static bool finalizeChecklistEnabled();
    // 2 or 3.
    static int quantityDecimalPlaces();
    static SalesQuantityInputMode quantityInputMode();
    static SalesManualAndScaleEntryStyle manualAndScaleEntryStyle();

    static Notifier<bool> &animationSoundEnabledNotifier();
    static Notifier<SalesMobileDrawerDirection> &drawerDirectionNotifier();
    static Notifier<bool> &finalizeChecklistEnabledNotifier();
    static Notifier<int> &quantityDecimalPlacesNotifier();
    static Notifier<SalesQuantityInputMode> &quantityInputModeNotifier();
    static Notifier<SalesManualAndScaleEntryStyle> &manualAndScaleEntryStyleNotifier();
};

}  // namespace qv
