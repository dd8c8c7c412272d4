#pragma once

#include "presentation/widgets/dialog/quarv_styled_button.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qv {

// A large button of the operation rows, styled and given its action by the row.
class OperationRowButton : public QuarvStyledButton {
    Q_OBJECT
public:
    OperationRowButton(const QString &text, QuarvIcon icon, QuarvButtonStyle style, std::function<void()> action,
                       QWidget *parent = nullptr);
};

// The counterparty buttons: the filled select button with the label and, when
// a clear action is given, "Limpar " and the label, outlined, 8 pixels after it.
class DesktopPartnerButtonsRow : public QWidget {
    Q_OBJECT
public:
    DesktopPartnerButtonsRow(const QString &counterpartyLabel, std::function<void()> onSelectCounterparty,
                             std::function<void()> onClearCounterparty, std::optional<QColor> accentColor,
                             QWidget *parent = nullptr);
};

struct DesktopOperationButtons {
    std::function<void()> onAdd;
    std::function<void()> onBatch;     // none: no "Lote"
    std::function<void()> onCancel;    // none: "Cancelar" disabled
    std::function<void()> onFinalize;  // none: "Finalizar" disabled and neutral
    std::optional<QColor> accentColor;
};

// "Adicionar", "Lote", "Cancelar" and "Finalizar" in one horizontally
// scrolling row, 8 pixels apart.
class DesktopOperationButtonsRow : public QWidget {
    Q_OBJECT
public:
    explicit DesktopOperationButtonsRow(DesktopOperationButtons buttons, QWidget *parent = nullptr);

    // The style of each button for the given actions.
    static QuarvButtonStyle addStyle(const std::optional<QColor> &accent);
    static QuarvButtonStyle cancelStyle(bool enabled);
    static QuarvButtonStyle finalizeStyle(bool enabled, const std::optional<QColor> &accent);
};

struct DesktopActionButtons {
    QString counterpartyLabel;
    std::function<void()> onSelectCounterparty;
    std::function<void()> onClearCounterparty;
    DesktopOperationButtons operation;
    bool counterpartyOnly = false;
    bool operationOnly = false;
};

// The counterparty row, the operation row, or both (the counterparty row
// above, 8 pixels apart, stretched to the full width).
class DesktopActionButtonsRow : public QWidget {
    Q_OBJECT
public:
    explicit DesktopActionButtonsRow(DesktopActionButtons buttons, QWidget *parent = nullptr);
};

}  // namespace qv
