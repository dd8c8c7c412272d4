#include "presentation/widgets/dialog/quarv_unsaved_changes.h"

#include "core/async/spawn.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace qv {

QCoro::Task<std::optional<QuarvLeaveChoice>> showQuarvUnsavedChangesDialog(QWidget *context,
                                                                           QString discardLabel) {
    QuarvDialogOptions options;
    options.actions = QList<QuarvDialogAction>{
        {.label = QStringLiteral("Continuar editando"),
         .value = QVariant::fromValue(QuarvLeaveChoice::keep),
         .primary = false,
         .destructive = false},
        {.label = discardLabel,
         .value = QVariant::fromValue(QuarvLeaveChoice::discard),
         .primary = false,
         .destructive = false},
        {.label = QStringLiteral("Salvar"),
         .value = QVariant::fromValue(QuarvLeaveChoice::save),
         .primary = true,
         .destructive = false},
    };
    options.barrierDismissible = false;
    options.message = QStringLiteral("Deseja salvar as modificações antes de sair?");
    options.priority = QuarvDialogPriority::important;
    options.useRootNavigator = false;
    const std::optional<QuarvLeaveChoice> choice = co_await showQuarvDialogAs<QuarvLeaveChoice>(
        context, QStringLiteral("Alterações não salvas"), QuarvDialogType::warning, options);
    co_return choice;
}

QuarvUnsavedPopScope::QuarvUnsavedPopScope(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_config.child) {
        layout->addWidget(m_config.child);
    }
}

QuarvUnsavedPopScope::~QuarvUnsavedPopScope() {
    detachFromWindow();
}

QCoro::Task<bool> QuarvUnsavedPopScope::maybeLeave(QVariant attemptResult) {
    return attemptLeave(std::move(attemptResult), Origin::caller);
}

QCoro::Task<bool> QuarvUnsavedPopScope::attemptLeave(QVariant attemptResult, Origin origin) {
    if (m_canPop) {
        co_return true;
    }
    if (m_prompting) {
        co_return false;
    }
    if (!m_config.hasChanges || !m_config.hasChanges()) {
        leave(std::move(attemptResult), origin);
        co_return true;
    }

    QPointer<QuarvUnsavedPopScope> self(this);
    m_prompting = true;
    std::optional<QuarvLeaveChoice> choice;
    std::exception_ptr failure;
    try {
        choice = co_await showQuarvUnsavedChangesDialog(this, m_config.discardLabel);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return false;
    }
    if (failure) {
        m_prompting = false;
        std::rethrow_exception(failure);
    }
    if (!choice || *choice == QuarvLeaveChoice::keep) {
        m_prompting = false;
        co_return false;
    }
    if (*choice == QuarvLeaveChoice::discard) {
        leave(std::move(attemptResult), origin);
        m_prompting = false;
        co_return true;
    }

    bool saved = false;
    // A copy: a coroutine lambda's captures must outlive the save even if
    // this guard goes away meanwhile.
    const std::function<QCoro::Task<bool>()> onSave = m_config.onSave;
    try {
        if (onSave) {
            saved = co_await onSave();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return false;
    }
    m_prompting = false;
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (!saved) {
        // The screen shows its own error and stays.
        co_return false;
    }
    QVariant result = m_config.resultOnSave ? m_config.resultOnSave() : attemptResult;
    leave(std::move(result), origin);
    co_return true;
}

namespace {

QList<QuarvUnsavedPopScope *> scopesWithChangesUnder(const QList<QWidget *> &roots) {
    QList<QuarvUnsavedPopScope *> out;
    for (QWidget *root : roots) {
        if (!root) {
            continue;
        }
        QList<QuarvUnsavedPopScope *> found = root->findChildren<QuarvUnsavedPopScope *>();
        if (auto *self = qobject_cast<QuarvUnsavedPopScope *>(root)) {
            found.prepend(self);
        }
        for (QuarvUnsavedPopScope *scope : found) {
            const QuarvUnsavedPopScope::Config &config = scope->config();
            if (!scope->canPop() && !out.contains(scope) && config.hasChanges && config.hasChanges()) {
                out.append(scope);
            }
        }
    }
    return out;
}

}  // namespace

bool QuarvUnsavedPopScope::holdsChangesUnder(const QList<QWidget *> &roots) {
    return !scopesWithChangesUnder(roots).isEmpty();
}

// coroutine guard: not needed, a static member: each guard is held by a
// QPointer and checked after every wait.
QCoro::Task<bool> QuarvUnsavedPopScope::confirmLeavingUnder(QList<QPointer<QWidget>> roots) {
    QList<QWidget *> live;
    for (const QPointer<QWidget> &root : roots) {
        if (root) {
            live.append(root.data());
        }
    }
    QList<QPointer<QuarvUnsavedPopScope>> pending;
    for (QuarvUnsavedPopScope *scope : scopesWithChangesUnder(live)) {
        pending.append(scope);
    }
    for (const QPointer<QuarvUnsavedPopScope> &scope : pending) {
        if (!scope) {
            continue;  // gone meanwhile, with its page
        }
        const bool left = co_await scope->maybeLeave();
        if (!left) {
            co_return false;
        }
    }
    co_return true;
}

void QuarvUnsavedPopScope::leave(QVariant result, Origin origin) {
    m_canPop = true;
    m_leaveResult = result;
    Q_EMIT leaveApproved(result);
    // Close on the next turn of the event loop, once the caller is done.
    QTimer::singleShot(0, this, [this, result, origin] {
        QWidget *w = window();
        if (auto *route = qobject_cast<QuarvDialogRoute *>(w)) {
            route->closeWith(result);
        } else if (auto *dialog = qobject_cast<QDialog *>(w)) {
            dialog->reject();
        } else if (origin == Origin::windowClose && w && w != this) {
            w->close();
        }
    });
}

void QuarvUnsavedPopScope::startWindowAttempt() {
    spawn(attemptLeave(QVariant(), Origin::windowClose));
}

void QuarvUnsavedPopScope::attachToWindow() {
    QWidget *w = window();
    if (w == m_window) {
        return;
    }
    detachFromWindow();
    if (!w || w == this) {
        return;
    }
    m_window = w;
    if (auto *route = qobject_cast<QuarvDialogRoute *>(w)) {
        QPointer<QuarvUnsavedPopScope> self(this);
        route->setLeaveRequestFilter(this, [self] {
            if (!self || self->m_canPop) {
                return true;
            }
            self->startWindowAttempt();
            return false;
        });
    } else {
        w->installEventFilter(this);
    }
}

void QuarvUnsavedPopScope::detachFromWindow() {
    if (!m_window) {
        return;
    }
    if (auto *route = qobject_cast<QuarvDialogRoute *>(m_window.data())) {
        route->setLeaveRequestFilter(nullptr, {});
    } else {
        m_window->removeEventFilter(this);
    }
    m_window = nullptr;
}

bool QuarvUnsavedPopScope::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        attachToWindow();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool QuarvUnsavedPopScope::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && !m_canPop) {
        if (event->type() == QEvent::Close) {
            event->ignore();
            startWindowAttempt();
            return true;
        }
        if (event->type() == QEvent::KeyPress && qobject_cast<QDialog *>(m_window.data())) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back) {
                startWindowAttempt();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qv
