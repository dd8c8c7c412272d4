#include "presentation/features/offline/widgets/offline_reveal_password_renewal_dialog.h"

#include "core/storage/secure_store.h"
#include "offline/storage/offline_password_store.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr QRgb kRenewalAccent = 0xFF3B82F6;

class RevealRenewalBody : public QWidget {
public:
    RevealRenewalBody(bool askCurrent, const QString &error, QWidget *parent = nullptr) : QWidget(parent) {
        using T = OfflineRevealRenewalTexts;
        const AppColors &colors = AppColors::current();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 14, 12, 12);
        layout->setSpacing(4);
        if (askCurrent) {
            m_current = addField(layout, T::kCurrentLabel, QStringLiteral("revealRenewalCurrentField"));
        }
        m_new = addField(layout, T::kNewLabel, QStringLiteral("revealRenewalNewField"));
        m_repeat = addField(layout, T::kRepeatLabel, QStringLiteral("revealRenewalRepeatField"));

        QFont small = QApplication::font();
        small.setPixelSize(12);
        auto *hint = new QLabel(T::kHint, this);
        hint->setTextFormat(Qt::PlainText);
        hint->setWordWrap(true);
        hint->setFont(small);
        QPalette hintPalette = hint->palette();
        hintPalette.setColor(QPalette::WindowText, colors.onSurfaceVariant);
        hint->setPalette(hintPalette);
        layout->addWidget(hint);

        m_error = new QLabel(this);
        m_error->setObjectName(QStringLiteral("revealRenewalError"));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setWordWrap(true);
        m_error->setFont(small);
        QPalette errorPalette = m_error->palette();
        errorPalette.setColor(QPalette::WindowText, colors.error);
        m_error->setPalette(errorPalette);
        layout->addWidget(m_error);
        setError(error);
    }

    void submit() {
        if (m_current && m_current->text().trimmed().isEmpty()) {
            setError(OfflinePasswordStore::kCurrentRequiredMessage);
            m_current->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!OfflineRestrictedSettingsStore::isStrongRevealPassword(m_new->text())) {
            setError(OfflineRestrictedSettingsStore::kRevealTooShortMessage);
            m_new->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (m_new->text().trimmed() != m_repeat->text().trimmed()) {
            setError(OfflineRestrictedSettingsStore::kRevealMismatchMessage);
            m_repeat->setFocus(Qt::OtherFocusReason);
            return;
        }
        closeQuarvDialog(this, QVariant(QStringList{m_current ? m_current->text() : QString(), m_new->text(),
                                                    m_repeat->text()}));
    }

    void cancel() { closeQuarvDialog(this, std::nullopt); }

protected:
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        (m_current ? m_current : m_new)->setFocus(Qt::OtherFocusReason);
    }

private:
    QLineEdit *addField(QVBoxLayout *layout, const QString &label, const QString &name) {
        auto *caption = new QLabel(label, this);
        caption->setTextFormat(Qt::PlainText);
        layout->addWidget(caption);
        auto *field = new QLineEdit(this);
        field->setObjectName(name);
        field->setAccessibleName(label);
        field->setEchoMode(QLineEdit::Password);
        field->setMinimumHeight(40);
        caption->setBuddy(field);
        layout->addWidget(field);
        QObject::connect(field, &QLineEdit::textEdited, this, [this] {
            if (!m_error->isHidden()) {
                setError({});
            }
        });
        // Enter moves to the next field; in the last one it submits.
        QObject::connect(field, &QLineEdit::returnPressed, this, [this, field] {
            if (field == m_repeat) {
                submit();
            } else if (field == m_current) {
                m_new->setFocus(Qt::TabFocusReason);
            } else {
                m_repeat->setFocus(Qt::TabFocusReason);
            }
        });
        return field;
    }

    void setError(const QString &text) {
        m_error->setText(text);
        m_error->setVisible(!text.isEmpty());
    }

    QLineEdit *m_current = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_repeat = nullptr;
    QLabel *m_error = nullptr;
};

// One showing of the dialog: the three texts typed, or none.
QCoro::Task<std::optional<QStringList>> showRevealRenewalDialog(QWidget *context, bool askCurrent, QString error) {
    using T = OfflineRevealRenewalTexts;
    auto *body = new RevealRenewalBody(askCurrent, error);
    QPointer<RevealRenewalBody> bodyRef(body);
    const QColor accent = QColor::fromRgba(kRenewalAccent);
    auto *card = new QuarvDialogDetailCard(accent, body);

    QuarvDialog::Config config;
    config.type = QuarvDialogType::confirm;
    config.title = T::kTitle;
    config.message = T::kPrompt;
    config.details = card;
    config.accentColor = accent;
    config.icon = QuarvIcon(QuarvGlyph::lock);
    config.maxWidth = 460;
    config.actions = {
        {.label = T::kWithoutLink, .value = QVariant(false), .primary = false, .destructive = false},
        {.label = T::kSave, .value = QVariant(true), .primary = true, .destructive = false},
    };
    config.onAction = [bodyRef](const QuarvDialogAction &action) {
        if (!bodyRef) {
            return;
        }
        if (action.value.toBool()) {
            bodyRef->submit();
        } else {
            bodyRef->cancel();
        }
    };
    auto *dialog = new QuarvDialog(std::move(config));

    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    const std::optional<QVariant> result = co_await showQuarvDialogRoute(context, dialog, route);
    if (!result || result->typeId() != QMetaType::QStringList) {
        co_return std::nullopt;
    }
    const QStringList texts = result->toStringList();
    if (texts.size() != 3) {
        co_return std::nullopt;
    }
    co_return texts;
}

}  // namespace

QCoro::Task<std::optional<QString>> askOfflineRevealPasswordRenewal(QWidget *context) {
    QPointer<QWidget> screen(context);
    QString error;
    while (screen) {
        bool askCurrent = true;
        try {
            askCurrent = OfflinePasswordStore::hasPassword();
        } catch (const SecureStoreError &) {
            co_return std::nullopt;
        }
        auto asking = showRevealRenewalDialog(screen.data(), askCurrent, error);
        const std::optional<QStringList> typed = co_await std::move(asking);
        if (!typed || !screen) {
            co_return std::nullopt;
        }
        try {
            OfflineRestrictedSettingsStore store;
            auto saving = store.save(typed->at(2), typed->at(1), true, typed->at(0));
            co_await std::move(saving);
            co_return typed->at(1).trimmed();
        } catch (const OfflineRestrictedSettingsError &refusal) {
            error = refusal.message();
        } catch (const SecureStoreError &) {
            error = OfflineRevealRenewalTexts::kSaveFailed;
        }
    }
    co_return std::nullopt;
}

namespace {

QCoro::Task<std::optional<QString>> renewRevealPasswordOver(QPointer<QWidget> screen) {
    if (!screen) {
        co_return std::nullopt;
    }
    auto asking = askOfflineRevealPasswordRenewal(screen.data());
    co_return co_await std::move(asking);
}

}  // namespace

std::function<QCoro::Task<std::optional<QString>>()> offlineRevealPasswordRenewal(QWidget *context) {
    return [screen = QPointer<QWidget>(context)] { return renewRevealPasswordOver(screen); };
}

}  // namespace qv
