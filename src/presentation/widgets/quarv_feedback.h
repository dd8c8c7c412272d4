#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace qv {

// Short floating messages at the bottom of the application window. A new
// message replaces the one shown; each lasts 3 s.
class QuarvFeedback {
public:
    enum class Kind { success, info };
    struct Shown {
        QString message;
        Kind kind = Kind::info;
    };

    // Nothing happens when context is null (the screen is gone).
    static void showSuccessSnack(QWidget *context, const QString &message);
    static void showInfoSnack(QWidget *context, const QString &message);

    // The last message shown in this process, and the snack now visible over
    // the context's application window (for tests and diagnostics).
    static std::optional<Shown> lastShown();
    static QWidget *currentSnack(QWidget *context);

private:
    static void show(QWidget *context, const QString &message, Kind kind);
};

}  // namespace qv
