#pragma once

#include <QString>

#include <chrono>
#include <optional>

class QWidget;

namespace qv {

// Short floating messages at the bottom of the window the operator is looking
// at: the dialog in front of the caller's window (the one that asked, or one
// opened over it), else the caller's window. A dialog that comes up while a
// message shows takes it, above its barrier; when that dialog closes, the
// message stays over the window in front beneath for the rest of its time. A
// new message replaces the one shown, wherever it is; each lasts 3 s unless
// the caller says.
class QuarvFeedback {
public:
    static constexpr std::chrono::milliseconds kDefaultDuration{3000};

    enum class Kind { success, info, error };
    struct Shown {
        QString message;
        Kind kind = Kind::info;
        std::chrono::milliseconds duration = kDefaultDuration;
    };

    // Nothing happens when context is null (the screen is gone).
    static void showSuccessSnack(QWidget *context, const QString &message,
                                 std::chrono::milliseconds duration = kDefaultDuration);
    static void showInfoSnack(QWidget *context, const QString &message,
                              std::chrono::milliseconds duration = kDefaultDuration);
    // In the theme's error colour.
    static void showErrorSnack(QWidget *context, const QString &message,
                               std::chrono::milliseconds duration = kDefaultDuration);

    // The snack now visible over the context's application window.
    static QWidget *currentSnack(QWidget *context);

    // A bar of buttons at the foot of its window (a full-window page's bottom
    // bar): while it shows there, a message stands above it instead of over
    // its buttons.
    static void markWindowFoot(QWidget *bar);

    // A dialog came up in front of the windows of its outermost window (its
    // route calls this as it shows): the message shown over one of them moves
    // onto it, so that its barrier does not cover the message.
    static void standOnFrontWindow(QWidget *front);

private:
    static void show(QWidget *context, const QString &message, Kind kind, std::chrono::milliseconds duration);
};

// Told of every message shown, when the state container holds one (tests
// record what was shown; the application puts none).
class QuarvFeedbackObserver {
public:
    virtual ~QuarvFeedbackObserver() = default;
    virtual void shown(const QuarvFeedback::Shown &message) = 0;
};

}  // namespace qv
