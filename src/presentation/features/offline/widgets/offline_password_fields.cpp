#include "presentation/features/offline/widgets/offline_password_fields.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr QRgb kOfflineLockDialogAccent = 0xFF3B82F6;

// A wrapped plain-text line in the 12 px font and the given colour.
QLabel *passwordDialogSmallLine(const QString &text, const QColor &color, QWidget *parent) {
    QFont small = QApplication::font();
    small.setPixelSize(12);
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(small);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

}  // namespace

OfflinePasswordFieldsBody::OfflinePasswordFieldsBody(QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(12, 14, 12, 12);
    m_layout->setSpacing(4);
}

void OfflinePasswordFieldsBody::cancel() { closeQuarvDialog(this, std::nullopt); }

QLineEdit *OfflinePasswordFieldsBody::addField(const QString &label, const QString &name) {
    auto *caption = new QLabel(label, this);
    caption->setTextFormat(Qt::PlainText);
    m_layout->addWidget(caption);
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    field->setAccessibleName(label);
    field->setEchoMode(QLineEdit::Password);
    field->setMinimumHeight(40);
    caption->setBuddy(field);
    m_layout->addWidget(field);
    QObject::connect(field, &QLineEdit::textEdited, this, [this] {
        if (m_error != nullptr && !m_error->isHidden()) {
            setError({});
        }
    });
    QObject::connect(field, &QLineEdit::returnPressed, this, [this, field] { enterPressed(field); });
    m_fields.append(field);
    return field;
}

QLabel *OfflinePasswordFieldsBody::addHint(const QString &text) {
    auto *hint = passwordDialogSmallLine(text, AppColors::current().onSurfaceVariant, this);
    m_layout->addWidget(hint);
    return hint;
}

void OfflinePasswordFieldsBody::addErrorLine(const QString &name) {
    m_error = passwordDialogSmallLine(QString(), AppColors::current().error, this);
    m_error->setObjectName(name);
    m_error->hide();
    m_layout->addWidget(m_error);
}

void OfflinePasswordFieldsBody::setError(const QString &text) {
    if (m_error == nullptr) {
        return;
    }
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void OfflinePasswordFieldsBody::enterPressed(QLineEdit *field) {
    const qsizetype at = m_fields.indexOf(field);
    if (at >= 0 && at + 1 < m_fields.size()) {
        m_fields.at(at + 1)->setFocus(Qt::TabFocusReason);
        return;
    }
    submit();
}

void OfflinePasswordFieldsBody::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_fields.isEmpty()) {
        m_fields.first()->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<std::optional<QVariant>> showOfflinePasswordFieldsDialog(QWidget *context, OfflinePasswordFieldsBody *body,
                                                                     QString title, QString message, qreal maxWidth,
                                                                     QString secondaryLabel, QString primaryLabel) {
    QPointer<OfflinePasswordFieldsBody> bodyRef(body);
    const QColor accent = QColor::fromRgba(kOfflineLockDialogAccent);
    auto *card = new QuarvDialogDetailCard(accent, body);

    QuarvDialog::Config config;
    config.type = QuarvDialogType::confirm;
    config.title = std::move(title);
    config.message = std::move(message);
    config.details = card;
    config.accentColor = accent;
    config.icon = QuarvIcon(QuarvGlyph::lock);
    config.maxWidth = maxWidth;
    config.actions = {
        {.label = std::move(secondaryLabel), .value = QVariant(false), .primary = false, .destructive = false},
        {.label = std::move(primaryLabel), .value = QVariant(true), .primary = true, .destructive = false},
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
    co_return co_await showQuarvDialogRoute(context, dialog, route);
}

}  // namespace qv
