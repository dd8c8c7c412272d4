#include "presentation/features/settings/point_server/view/point_server_setup_screen.h"

#include "core/async/error_boundary.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/preferences/points_preferences_impl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"Configurar conexao do ponto"_s;
const QString kIntroPointServerSetupScreen = u"Este dispositivo é um ponto adicional. Ele precisa do endereço de rede do app "
                       u"principal para enviar pedidos e materiais."_s;
const QString kHostLabel = u"IP do computador principal"_s;
const QString kHostHint = u"Ex.: 192.168.0.10"_s;
const QString kPortLabel = u"Porta de conexao"_s;
const QString kPortHint = u"Ex.: 5002"_s;
const QString kSaveLabel = u"Salvar e continuar"_s;
const QString kSavingLabel = u"Salvando..."_s;
const QString kNote = u"Não há validações extras no ponto. O app principal controla autenticação e validade; "
                      u"o ponto apenas consome a API do principal usando este endereço."_s;
const QString kHostRequired = u"Informe o IP do computador principal"_s;
const QString kSaved = u"Configuração salva"_s;
const QString kSaveFailed = u"Nao foi possivel salvar a configuracao."_s;
// The screen's own notices stay 4 s.
constexpr std::chrono::seconds kNoticeDuration{4};

const QString kFallbackHost = u"127.0.0.1"_s;
const QString kFallbackPortText = u"5002"_s;
constexpr int kFallbackPort = 5002;

constexpr int kIconSizePointServerSetupScreen = 18;
constexpr std::chrono::milliseconds kSpinStep{80};

// Text form of a stored value ("" for null or missing).
QString valueText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        const qint64 whole = value.toInteger();
        return static_cast<double>(whole) == number ? QString::number(whole) : QString::number(number);
    }
    if (value.isBool()) {
        return value.toBool() ? u"true"_s : u"false"_s;
    }
    return {};
}

// One frame of the small progress ring (stroke 2) at the given angle.
QIcon spinnerFrame(int angle, const QColor &color) {
    QPixmap pixmap(kIconSizePointServerSetupScreen, kIconSizePointServerSetupScreen);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintProgressArc(&painter, QRectF(1, 1, kIconSizePointServerSetupScreen - 2, kIconSizePointServerSetupScreen - 2), angle, color, 2);
    return QIcon(pixmap);
}

QLabel *fieldLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    return label;
}

}  // namespace

PointServerSetupScreen::PointServerSetupScreen(QWidget *parent) : QWidget(parent) {
    const AppColors &colors = AppColors::current();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_titleBar = new ScreenTitleBar({.title = kTitle, .objectName = u"pointSetupTitleBar"_s}, this);
    outer->addWidget(m_titleBar);

    auto *body = new QVBoxLayout();
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(0);
    body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    outer->addLayout(body, 1);

    auto *intro = new QLabel(kIntroPointServerSetupScreen, this);
    intro->setWordWrap(true);
    body->addWidget(intro);

    body->addSpacing(16);
    body->addWidget(fieldLabel(kHostLabel, this));
    m_hostField = new QLineEdit(this);
    m_hostField->setObjectName(u"pointHostField"_s);
    m_hostField->setPlaceholderText(kHostHint);
    m_hostField->setAccessibleName(kHostLabel);
    m_hostField->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase |
                                     Qt::ImhNoPredictiveText);
    body->addWidget(m_hostField);

    body->addSpacing(12);
    body->addWidget(fieldLabel(kPortLabel, this));
    m_portField = new QLineEdit(this);
    m_portField->setObjectName(u"pointPortField"_s);
    m_portField->setPlaceholderText(kPortHint);
    m_portField->setAccessibleName(kPortLabel);
    m_portField->setInputMethodHints(Qt::ImhDigitsOnly);
    body->addWidget(m_portField);

    body->addSpacing(24);
    m_saveButton = new QPushButton(this);
    m_saveButton->setObjectName(u"pointSaveButton"_s);
    m_saveButton->setMinimumHeight(44);
    m_saveButton->setIconSize(QSize(kIconSizePointServerSetupScreen, kIconSizePointServerSetupScreen));
    m_saveButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_saveButton->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 10px 16px; }"
        u"QPushButton:disabled { background: %3; color: %4; }"_s.arg(
            colors.primary.name(), colors.onPrimary.name(), withOpacity(colors.onSurface, 0.12).name(QColor::HexArgb),
            withOpacity(colors.onSurface, 0.38).name(QColor::HexArgb)));
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        if (!m_saving) {
            spawn(saveAndContinue());
        }
    });
    body->addWidget(m_saveButton);

    body->addSpacing(8);
    auto *note = new QLabel(kNote, this);
    note->setWordWrap(true);
    QFont noteFont = note->font();
    noteFont.setPixelSize(12);
    note->setFont(noteFont);
    body->addWidget(note);

    m_spinTimer = new ClockTimer(this);
    m_spinTimer->setInterval(kSpinStep);
    connect(m_spinTimer, &ClockTimer::timeout, this, [this] {
        m_spinAngle = (m_spinAngle + 30) % 360;
        updateSaveButton();
    });

    updateSaveButton();
    updateTitleBar();
    spawn(loadInitialConfig());
}

QCoro::Task<> PointServerSetupScreen::loadInitialConfig() {
    const std::optional<std::optional<QJsonObject>> loaded =
        co_await guarded(this, PointsPreferences::loadPointServerConfig());
    if (!loaded) {
        co_return;
    }
    const std::optional<QJsonObject> &config = *loaded;
    QString host;
    QString port;
    if (config) {
        host = valueText(config->value(PointsPreferences::kHostKey));
        port = valueText(config->value(PointsPreferences::kPortKey));
    }
    m_hostField->setText(host.isEmpty() ? kFallbackHost : host);
    m_portField->setText(port.isEmpty() ? kFallbackPortText : port);
}

QCoro::Task<> PointServerSetupScreen::saveAndContinue() {
    const QString host = m_hostField->text().trimmed();
    bool portOk = false;
    int port = m_portField->text().trimmed().toInt(&portOk, 10);
    if (!portOk) {
        port = kFallbackPort;
    }
    if (host.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, kHostRequired, kNoticeDuration);
        co_return;
    }
    setSaving(true);
    bool saved = false;
    std::exception_ptr error;
    try {
        const std::optional<bool> stored = co_await guarded(this, PointsPreferences::savePointServerConfig(host, port));
        if (!stored) {
            co_return;
        }
        saved = *stored;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        QuarvFeedback::showInfoSnack(this, screenErrorText(error, kSaveFailed));
    } else if (!saved) {
        QuarvFeedback::showInfoSnack(this, kSaveFailed);
    } else {
        QuarvFeedback::showSuccessSnack(this, kSaved, kNoticeDuration);
        setSaving(false);
        Q_EMIT navigationRequested(u"/login"_s);
        co_return;
    }
    setSaving(false);
}

void PointServerSetupScreen::setSaving(bool saving) {
    if (m_saving == saving) {
        return;
    }
    m_saving = saving;
    if (saving) {
        m_spinAngle = 0;
        m_spinTimer->start();
    } else {
        m_spinTimer->stop();
    }
    updateSaveButton();
}

void PointServerSetupScreen::updateSaveButton() {
    const QColor foreground = AppColors::current().onPrimary;
    m_saveButton->setEnabled(!m_saving);
    if (m_saving) {
        m_saveButton->setText(kSavingLabel);
        m_saveButton->setIcon(spinnerFrame(m_spinAngle, withOpacity(AppColors::current().onSurface, 0.6)));
    } else {
        m_saveButton->setText(kSaveLabel);
        m_saveButton->setIcon(QuarvIcon(QuarvGlyph::checkCircle).toQIcon(kIconSizePointServerSetupScreen, foreground));
    }
}

bool PointServerSetupScreen::isInsideShell() const {
    return isInsideAppShell(this);
}

void PointServerSetupScreen::updateTitleBar() { m_titleBar->setVisible(!isInsideShell()); }

void PointServerSetupScreen::showEvent(QShowEvent *event) {
    updateTitleBar();
    QWidget::showEvent(event);
}

bool PointServerSetupScreen::event(QEvent *event) {
    if (event->type() == QEvent::ParentChange && m_titleBar) {
        updateTitleBar();
    }
    return QWidget::event(event);
}

}  // namespace qv
