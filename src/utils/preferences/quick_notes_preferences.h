#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The quick note and its pinned flag, kept in the local configuration file
// ("quick_notes_text", "quick_notes_pinned"), held in the state container's root.
class QuickNotesPreferences {
public:
    static inline const QString kTextKey = QStringLiteral("quick_notes_text");
    static inline const QString kPinnedKey = QStringLiteral("quick_notes_pinned");
    static constexpr int kSaveDelayMs = 400;

    // Reads the stored values once (a failed read leaves the defaults).
    static QCoro::Task<> ensureLoaded();
    // Records the text; it is written 400 ms after the last change.
    static void notifyTextChanged(const QString &text);
    // Writes the current text now, after any write still running.
    static QCoro::Task<> flush();
    // flush() for the delayed and background saves, which drop its failure.
    static QCoro::Task<> flushIgnoringErrors();
    static QCoro::Task<> setPinned(bool pinned);

    static bool isLoaded();
    static QString text();
    static bool pinned();
    // How a stored pinned value reads: "true" (any case, blanks around) pins,
    // another word unpins, blank or missing keeps the default.
    static std::optional<bool> parsePinned(const std::optional<QString> &stored);

private:
    static void cancelSaveTimer();
};

}  // namespace qv
