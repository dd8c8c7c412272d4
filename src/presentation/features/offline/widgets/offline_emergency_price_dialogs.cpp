#include "presentation/features/offline/widgets/offline_emergency_price_dialogs.h"

#include "presentation/features/offline/state/offline_purchase_form_format.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <functional>

namespace qv {
namespace {

using EmergencyDialogTexts = OfflineEmergencyPriceDialogTexts;

constexpr QRgb kEmergencyAccent = 0xFFDC2626;

// Why a typed text is refused; none when it may close the dialog.
using EmergencyFieldCheck = std::function<std::optional<QString>(const QString &text)>;

// One labelled field in the accent card, with an error line under it. Submit
// closes the dialog with the field's text unless the check refuses it.
class EmergencyFieldBody : public QWidget {
public:
    EmergencyFieldBody(const QString &label, const QString &objectName, bool obscured, EmergencyFieldCheck check)
        : m_check(std::move(check)) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 14, 12, 12);
        layout->setSpacing(4);
        auto *caption = new QLabel(label, this);
        caption->setTextFormat(Qt::PlainText);
        layout->addWidget(caption);
        m_field = new QLineEdit(this);
        m_field->setObjectName(objectName);
        m_field->setAccessibleName(label);
        m_field->setMinimumHeight(40);
        if (obscured) {
            m_field->setEchoMode(QLineEdit::Password);
        }
        caption->setBuddy(m_field);
        layout->addWidget(m_field);

        QFont small = QApplication::font();
        small.setPixelSize(12);
        m_error = new QLabel(this);
        m_error->setObjectName(objectName + QStringLiteral("Error"));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setWordWrap(true);
        m_error->setFont(small);
        QPalette errorPalette = m_error->palette();
        errorPalette.setColor(QPalette::WindowText, AppColors::current().error);
        m_error->setPalette(errorPalette);
        m_error->hide();
        layout->addWidget(m_error);

        QObject::connect(m_field, &QLineEdit::textEdited, this, [this] {
            if (!m_error->isHidden()) {
                m_error->clear();
                m_error->hide();
            }
        });
        QObject::connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    }

    QLineEdit *field() const { return m_field; }

    void submit() {
        const QString text = m_field->text();
        if (const std::optional<QString> refused = m_check ? m_check(text) : std::nullopt) {
            m_error->setText(*refused);
            m_error->show();
            return;
        }
        closeQuarvDialog(this, QVariant(text));
    }

    void cancel() { closeQuarvDialog(this, std::nullopt); }

protected:
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        m_field->setFocus(Qt::OtherFocusReason);
        m_field->selectAll();
    }

private:
    EmergencyFieldCheck m_check;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
};

QCoro::Task<std::optional<QString>> showEmergencyFieldDialog(QWidget *context, EmergencyFieldBody *body,
                                                             QuarvDialogType type, QString title, QString message,
                                                             QuarvGlyph glyph, QString confirmLabel) {
    QPointer<EmergencyFieldBody> bodyRef(body);
    const QColor accent = QColor::fromRgba(kEmergencyAccent);
    QuarvDialog::Config config;
    config.type = type;
    config.title = std::move(title);
    config.message = std::move(message);
    config.details = new QuarvDialogDetailCard(accent, body);
    config.accentColor = accent;
    config.icon = QuarvIcon(glyph);
    config.maxWidth = 420;
    config.actions = {
        {.label = EmergencyDialogTexts::kCancel, .value = QVariant(false), .primary = false, .destructive = false},
        {.label = confirmLabel, .value = QVariant(true), .primary = true, .destructive = false},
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
    // The screen that asked going away takes its question with it.
    if (context != nullptr) {
        QObject::connect(context, &QObject::destroyed, body, [bodyRef] {
            if (bodyRef) {
                bodyRef->cancel();
            }
        });
    }
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    auto showing = showQuarvDialogRoute(context, dialog, route);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result || result->typeId() != QMetaType::QString) {
        co_return std::nullopt;
    }
    co_return result->toString();
}

}  // namespace

QCoro::Task<std::optional<QString>> showOfflineEmergencyPasswordDialog(QWidget *context) {
    auto *body = new EmergencyFieldBody(EmergencyDialogTexts::kPasswordField, QStringLiteral("offlineEmergencyPasswordField"), true,
                                        [](const QString &text) -> std::optional<QString> {
                                            if (text.trimmed().isEmpty()) {
                                                return EmergencyDialogTexts::kPasswordEmpty;
                                            }
                                            return std::nullopt;
                                        });
    auto showing = showEmergencyFieldDialog(context, body, QuarvDialogType::confirm, EmergencyDialogTexts::kPasswordTitle,
                                            EmergencyDialogTexts::kPasswordMessage, QuarvGlyph::lock, EmergencyDialogTexts::kContinue);
    std::optional<QString> typed = co_await std::move(showing);
    co_return typed;
}

QCoro::Task<std::optional<QString>> showOfflineEmergencyPriceDialog(QWidget *context, QString code, QString name,
                                                                    QString tableName, QString initialText) {
    // A price that does not read keeps the dialog open with its message.
    auto *body = new EmergencyFieldBody(EmergencyDialogTexts::kPriceField, QStringLiteral("offlineEmergencyPriceField"), false,
                                        [](const QString &text) -> std::optional<QString> {
                                            if (!readOfflinePrice(text)) {
                                                return kOfflinePriceUnreadable;
                                            }
                                            return std::nullopt;
                                        });
    static const QRegularExpression allowed(QStringLiteral("[0-9.,]*"));
    body->field()->setValidator(new QRegularExpressionValidator(allowed, body->field()));
    body->field()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    body->field()->setText(initialText);
    const QString message = code + QStringLiteral(" — ") + name + QLatin1Char('\n') + EmergencyDialogTexts::kPriceTable + tableName;
    auto showing = showEmergencyFieldDialog(context, body, QuarvDialogType::price, EmergencyDialogTexts::kPriceTitle, message,
                                            QuarvGlyph::edit, EmergencyDialogTexts::kSave);
    std::optional<QString> typed = co_await std::move(showing);
    co_return typed;
}

}  // namespace qv
