#pragma once

#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// The answer to the unsaved-changes question.
enum class QuarvLeaveChoice { save, discard, keep };

// "Alterações não salvas": keep editing, discard (with the given label) or save.
QCoro::Task<std::optional<QuarvLeaveChoice>> showQuarvUnsavedChangesDialog(QWidget *context,
                                                                           QString discardLabel);

// Wraps a form that edits data. A leave attempt while it holds unsaved edits
// asks whether to keep editing, discard or save, and leaves only as answered.
//
// Leave attempts come from the page's owner through maybeLeave(), and from the
// window holding the guard: Escape, back, the barrier or the close button of a
// dialog route, Escape or close of a plain dialog, and the close button of any
// other window. When leaving is approved the guard closes the dialog it sits in
// (with the result) or, for an attempt that came from a window's close, that
// window; a page owner that called maybeLeave() leaves by itself.
class QuarvUnsavedPopScope : public QWidget {
    Q_OBJECT
public:
    struct Config {
        std::function<bool()> hasChanges;
        std::function<QCoro::Task<bool>()> onSave;  // true when saved
        std::function<QVariant()> resultOnSave;     // value returned after a save
        QString discardLabel = QStringLiteral("Descartar");
        QWidget *child = nullptr;  // taken over
    };

    explicit QuarvUnsavedPopScope(Config config, QWidget *parent = nullptr);
    ~QuarvUnsavedPopScope() override;

    // One leave attempt with the result the page would return. Completes with
    // true when the page may be (and, inside a dialog, is being) left. Attempts
    // while the question is open are ignored (false).
    QCoro::Task<bool> maybeLeave(QVariant attemptResult = {});

    // Whether a guard under one of the roots (the roots included) holds
    // unsaved edits: leaving those widgets would lose them.
    static bool holdsChangesUnder(const QList<QWidget *> &roots);
    // Leaving every guard under the roots that holds unsaved edits, one after
    // the other, each with its question; true when every one let go (its
    // edits saved or discarded). For ways out that take the page away without
    // passing through its guard: navigation, logout.
    static QCoro::Task<bool> confirmLeavingUnder(QList<QPointer<QWidget>> roots);

    bool canPop() const { return m_canPop; }
    bool isPrompting() const { return m_prompting; }
    // The result the page leaves with once leaving was approved.
    const QVariant &leaveResult() const { return m_leaveResult; }
    QWidget *child() const { return m_config.child; }
    const Config &config() const { return m_config; }

Q_SIGNALS:
    void leaveApproved(QVariant result);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Origin { caller, windowClose };

    QCoro::Task<bool> attemptLeave(QVariant attemptResult, Origin origin);
    void leave(QVariant result, Origin origin);
    void attachToWindow();
    void detachFromWindow();
    void startWindowAttempt();

    Config m_config;
    bool m_canPop = false;
    bool m_prompting = false;
    QVariant m_leaveResult;
    QPointer<QWidget> m_window;
};

}  // namespace qv
