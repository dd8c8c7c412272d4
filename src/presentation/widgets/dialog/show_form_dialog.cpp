#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace qv {
namespace {

std::function<void()> endingPress(QWidget *button, const QuarvEndingButton &description) {
    if (description.disabled || (description.enabledWhen && !description.enabledWhen())) {
        return {};
    }
    const QPointer<QWidget> held(button);
    if (description.onPressed) {
        return [held, press = description.onPressed] {
            if (!held) {
                return;
            }
            QWidget *dialog = held->window();
            for (QWidget *up = held->parentWidget(); up; up = up->parentWidget()) {
                if (qobject_cast<QuarvFormDialog *>(up)) {
                    dialog = up;
                    break;
                }
            }
            press(dialog);
        };
    }
    return [held, value = description.value] {
        if (held) {
            closeQuarvDialog(held, value);
        }
    };
}

QuarvFormDialog *enclosingFormDialog(const QWidget *inside) {
    for (const QWidget *up = inside; up; up = up->parentWidget()) {
        if (auto *dialog = qobject_cast<QuarvFormDialog *>(const_cast<QWidget *>(up))) {
            return dialog;
        }
    }
    return nullptr;
}

// What an ending that follows its form keeps, beside its dialog: the buttons
// as described and the title, to read again on every refresh.
class QuarvEndingFollower : public QObject {
public:
    static inline const QString kName = QStringLiteral("quarvEndingFollower");

    QuarvEndingFollower(QuarvFormDialog *dialog, const QList<QWidget *> &buttons,
                        QList<QuarvEndingButton> descriptions, std::function<QString()> title)
        : QObject(dialog), m_dialog(dialog), m_descriptions(std::move(descriptions)), m_title(std::move(title)) {
        setObjectName(kName);
        for (QWidget *button : buttons) {
            m_buttons.append(button);
        }
    }

    void refresh() const {
        for (qsizetype i = 0; i < m_buttons.size() && i < m_descriptions.size(); ++i) {
            if (m_buttons.at(i) && m_descriptions.at(i).enabledWhen) {
                updateQuarvEndingButton(m_buttons.at(i), m_descriptions.at(i));
            }
        }
        if (!m_title || !m_dialog) {
            return;
        }
        const QString title = m_title();
        if (title.isEmpty()) {
            return;
        }
        if (auto *label = m_dialog->findChild<QLabel *>(QStringLiteral("quarvFormTitle"))) {
            label->setText(title);
        }
    }

private:
    QPointer<QuarvFormDialog> m_dialog;
    QList<QPointer<QWidget>> m_buttons;
    QList<QuarvEndingButton> m_descriptions;
    std::function<QString()> m_title;
};

bool followsTheForm(const QuarvFormEnding &ending) {
    return ending.currentTitle || !ending.refreshOn.isEmpty() ||
           std::any_of(ending.buttons.cbegin(), ending.buttons.cend(),
                       [](const QuarvEndingButton &button) { return static_cast<bool>(button.enabledWhen); });
}

void followTheForm(QuarvFormDialog *dialog, const QList<QWidget *> &buttons, const QuarvFormEnding &ending) {
    auto *follower = new QuarvEndingFollower(dialog, ending.buttons.isEmpty() ? QList<QWidget *>() : buttons,
                                             ending.buttons, ending.currentTitle);
    follower->refresh();
    const QPointer<QuarvEndingFollower> held(follower);
    const std::function<void()> refresh = [held] {
        if (held) {
            held->refresh();
        }
    };
    for (const QuarvEndingWatch &watch : ending.refreshOn) {
        if (watch) {
            watch(dialog, refresh);
        }
    }
}

}  // namespace

void refreshQuarvFormEnding(const QWidget *inside) {
    QuarvFormDialog *dialog = enclosingFormDialog(inside);
    if (!dialog) {
        return;
    }
    QObject *found = dialog->findChild<QObject *>(QuarvEndingFollower::kName, Qt::FindDirectChildrenOnly);
    if (const auto *follower = dynamic_cast<QuarvEndingFollower *>(found)) {
        follower->refresh();
    }
}

QuarvEndingButton quarvEndingCancel(std::optional<QVariant> value) {
    return quarvEndingSecondary(QStringLiteral("Cancelar"), std::move(value));
}

QuarvEndingButton quarvEndingSave(std::function<void(QWidget *dialog)> onPressed,
                                  const QuarvFormCancelSaveOptions &options) {
    return {.kind = QuarvEndingButton::Kind::primary,
            .label = options.saving ? QStringLiteral("Salvando...") : options.saveLabel,
            .onPressed = std::move(onPressed),
            .disabled = options.saving,
            .accent = options.accent.value_or(QColor::fromRgba(0xFF3B82F6)),
            .icon = options.saving ? QuarvIcon() : options.saveIcon.value_or(QuarvIcon(QuarvGlyph::save))};
}

void updateQuarvEndingButton(QWidget *button, const QuarvEndingButton &description) {
    if (auto *primary = qobject_cast<QuarvDialogPrimaryButton *>(button)) {
        primary->setConfig({.label = description.label,
                            .onPressed = endingPress(button, description),
                            .accent = description.accent,
                            .destructive = description.destructive,
                            .icon = description.icon,
                            .fullWidth = description.fullWidth,
                            .autofocus = description.autofocus});
    } else if (auto *secondary = qobject_cast<QuarvDialogSecondaryButton *>(button)) {
        secondary->setConfig({.label = description.label,
                              .onPressed = endingPress(button, description),
                              .fullWidth = description.fullWidth});
    }
}

QList<QWidget *> quarvEndingButtons(const QList<QuarvEndingButton> &buttons) {
    QList<QWidget *> made;
    made.reserve(buttons.size());
    for (const QuarvEndingButton &description : buttons) {
        QWidget *button = nullptr;
        if (description.kind == QuarvEndingButton::Kind::primary) {
            button = new QuarvDialogPrimaryButton({});
        } else {
            button = new QuarvDialogSecondaryButton({});
        }
        if (!description.objectName.isEmpty()) {
            button->setObjectName(description.objectName);
        }
        updateQuarvEndingButton(button, description);
        if (description.isDefault) {
            static_cast<QPushButton *>(button)->setDefault(true);
        }
        made.append(button);
    }
    return made;
}

QuarvFormDialog *makeQuarvFormDialog(QuarvFormDialog::Config config, const QuarvFormEnding &ending) {
    QList<QWidget *> buttons = config.actions;
    if (!ending.buttons.isEmpty()) {
        buttons = quarvEndingButtons(ending.buttons);
        config.actions = buttons;
    }
    auto *dialog = new QuarvFormDialog(std::move(config));
    if (!ending.objectName.isEmpty()) {
        dialog->setObjectName(ending.objectName);
    }
    if (followsTheForm(ending)) {
        followTheForm(dialog, buttons, ending);
    }
    if (ending.prepare) {
        ending.prepare(dialog, buttons);
    }
    return dialog;
}

QCoro::Task<std::optional<QVariant>> showQuarvFormDialog(QWidget *context, QuarvFormDialog::Config config,
                                                         QuarvFormEnding ending) {
    QWidget *content = config.content;
    QuarvFormDialog *dialog = makeQuarvFormDialog(std::move(config), ending);
    auto showing = showQuarvDialogRoute(context, dialog, ending.route);
    if (ending.leaveFilter) {
        if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(dialog)) {
            route->setLeaveRequestFilter(content ? static_cast<QObject *>(content) : dialog,
                                         std::move(ending.leaveFilter));
        }
    }
    co_return co_await std::move(showing);
}

}  // namespace qv
