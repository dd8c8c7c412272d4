#include "presentation/features/offline/widgets/offline_password_dialog.h"

#include "offline/storage/offline_password_store.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr QRgb kPasswordDialogAccent = 0xFF3B82F6;

class OfflinePasswordBody : public QWidget {
public:
    OfflinePasswordBody(OfflinePasswordDialogMode mode, bool defaultConfigured, QWidget *parent = nullptr)
        : QWidget(parent), m_mode(mode) {
        using T = OfflinePasswordDialogTexts;
        const AppColors &colors = AppColors::current();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 14, 12, 12);
        layout->setSpacing(4);
        const bool creating = mode == OfflinePasswordDialogMode::create;

        m_field = addField(layout, creating ? T::kNewFieldLabel : T::kFieldLabel,
                           QStringLiteral("offlinePasswordField"));
        if (creating) {
            m_repeat = addField(layout, T::kRepeatFieldLabel, QStringLiteral("offlinePasswordRepeatField"));
        }

        QFont small = QApplication::font();
        small.setPixelSize(12);
        auto *hint = new QLabel(creating ? T::kCreateHint : (defaultConfigured ? T::kDefaultHint : T::kStoredHint), this);
        hint->setObjectName(QStringLiteral("offlinePasswordHint"));
        hint->setTextFormat(Qt::PlainText);
        hint->setWordWrap(true);
        hint->setFont(small);
        QPalette hintPalette = hint->palette();
        hintPalette.setColor(QPalette::WindowText, colors.onSurfaceVariant);
        hint->setPalette(hintPalette);
        layout->addWidget(hint);

        m_error = new QLabel(this);
        m_error->setObjectName(QStringLiteral("offlinePasswordError"));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setWordWrap(true);
        m_error->setFont(small);
        QPalette errorPalette = m_error->palette();
        errorPalette.setColor(QPalette::WindowText, colors.error);
        m_error->setPalette(errorPalette);
        m_error->hide();
        layout->addWidget(m_error);
    }

    void submit() {
        using T = OfflinePasswordDialogTexts;
        const QString text = m_field->text();
        if (text.trimmed().isEmpty()) {
            setError(T::kEmpty);
            return;
        }
        if (m_mode == OfflinePasswordDialogMode::create) {
            if (text.trimmed().size() < OfflinePasswordStore::kMinLength) {
                setError(OfflinePasswordStore::kTooShortMessage);
                return;
            }
            if (m_repeat->text() != text) {
                setError(T::kMismatch);
                return;
            }
        }
        closeQuarvDialog(this, QVariant(text));
    }

    void cancel() { closeQuarvDialog(this, std::nullopt); }

protected:
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        m_field->setFocus(Qt::OtherFocusReason);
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
        QObject::connect(field, &QLineEdit::returnPressed, this, [this, field] {
            if (field == m_field && m_repeat != nullptr) {
                m_repeat->setFocus(Qt::TabFocusReason);
                return;
            }
            submit();
        });
        return field;
    }

    void setError(const QString &text) {
        m_error->setText(text);
        m_error->setVisible(!text.isEmpty());
    }

    OfflinePasswordDialogMode m_mode;
    QLineEdit *m_field = nullptr;
    QLineEdit *m_repeat = nullptr;
    QLabel *m_error = nullptr;
};

}  // namespace

QCoro::Task<std::optional<QString>> showOfflinePasswordDialog(QWidget *context, OfflinePasswordDialogMode mode,
                                                              bool defaultConfigured) {
    using T = OfflinePasswordDialogTexts;
    auto *body = new OfflinePasswordBody(mode, defaultConfigured);
    QPointer<OfflinePasswordBody> bodyRef(body);
    const QColor accent = QColor::fromRgba(kPasswordDialogAccent);
    auto *card = new QuarvDialogDetailCard(accent, body);

    QuarvDialog::Config config;
    config.type = QuarvDialogType::confirm;
    config.title = T::kTitle;
    if (mode == OfflinePasswordDialogMode::create) {
        config.message = T::kPrompt + QLatin1Char('\n') + T::kCreatePrompt;
    } else {
        config.message = defaultConfigured ? T::kPrompt + QLatin1Char('\n') + T::kDefaultApplies : T::kPrompt;
    }
    config.details = card;
    config.accentColor = accent;
    config.icon = QuarvIcon(QuarvGlyph::lock);
    config.maxWidth = 420;
    config.actions = {
        {.label = T::kCancel, .value = QVariant(false), .primary = false, .destructive = false},
        {.label = T::kEnter, .value = QVariant(true), .primary = true, .destructive = false},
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
    if (!result || result->typeId() != QMetaType::QString) {
        co_return std::nullopt;
    }
    co_return result->toString();
}

}  // namespace qv
