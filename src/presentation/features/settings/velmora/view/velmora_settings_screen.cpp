/*
 * Lists the tablets that the remote client reports and keeps one of them as this computer's
 * preferred tablet. carregar, definirPreferido and limparPreferido change the members and then
 * call render, which discards the body's widgets and builds them again from those members. The
 * constructor queues the first listing, and the refresh button starts later ones. Because a
 * listing suspends, the code after it checks that the screen still exists. m_loading reduces the
 * body to a progress ring, and m_saving disables the buttons that change the choice.
 */
#include "presentation/features/settings/velmora/view/velmora_settings_screen.h"

#include "core/async/spawn.h"
#include "core/http/api_failure.h"
#include "infrastructure/velmora/velmora_remote_client.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/preferences/velmora_preferences.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using VelmoraTexts = VelmoraSettingsTexts;

namespace {

// Reads a field as trimmed text whether it arrives as a string or as a number, so 12 becomes "12".
// A missing key, a null or another JSON type gives an empty string, and callers need only test
// isEmpty().
QString velmoraField(const QJsonObject &record, const QString &key) {
    const QJsonValue value = record.value(key);
    if (value.isString()) {
        return value.toString().trimmed();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble()).trimmed();
    }
    return {};
}

// Unlike velmoraField, this keeps the spaces around an identifier sent as a string; a number still
// goes through velmoraField. rotulo takes its short form from this value.
QString velmoraRawUuid(const QJsonObject &record) {
    const QJsonValue value = record.value(u"device_uuid"_s);
    return value.isString() ? value.toString() : velmoraField(record, u"device_uuid"_s);
}

QLabel *velmoraPlain(const QString &text, QWidget *parent, const QString &objectName = {}) {
    auto *label = new QLabel(text, parent);
    // Names and messages come from outside, and with QLabel's automatic format a text that looks
    // like markup would be drawn as rich text instead of being shown as it stands.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!objectName.isEmpty()) {
        label->setObjectName(objectName);
    }
    return label;
}

QFrame *velmoraCard(QWidget *parent, const QString &objectName) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// A tablet's card: a tap on it chooses the tablet, as its "Usar" button does.
class VelmoraTabletCard : public QFrame {
public:
    using QFrame::QFrame;
    std::function<void()> onTap;

protected:
    // A release counts only with the left button and inside the card, so dragging out before
    // letting go cancels the tap. The base handler runs first because onTap rebuilds the list this
    // card belongs to.
    void mouseReleaseEvent(QMouseEvent *event) override {
        QFrame::mouseReleaseEvent(event);
        if (onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            onTap();
        }
    }
};

// Rethrows the stored exception to choose a message by its type, so the pointer must not be null.
// For an ApiFailure with a JSON object as its body, "message" is tried before "error": {"message":
// " ", "error": "Sem acesso"} gives "Sem acesso". Without usable text the general sentence is
// returned, and other standard exceptions add their what() to it.
QString velmoraListingError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        if (failure.response && failure.response->data.isObject()) {
            const QJsonObject body = failure.response->data.toObject();
            for (const QString &key : {u"message"_s, u"error"_s}) {
                const QString text = body.value(key).toString().trimmed();
                if (!text.isEmpty()) {
                    return text;
                }
            }
        }
        return VelmoraTexts::kListarFalhou;
    } catch (const std::exception &e) {
        return VelmoraTexts::kListarFalhou + u" "_s + QString::fromUtf8(e.what());
    } catch (...) {
    }
    return VelmoraTexts::kListarFalhou;
}

}  // namespace

VelmoraSettingsScreen::VelmoraSettingsScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(u"velmoraSettingsScreen"_s);
    ScreenPageFrame frame(this, -1);
    m_titleBar = frame.addTitleBar({.title = VelmoraTexts::kTitle,
                                    .objectName = u"velmoraSettingsTitleBar"_s,
                                    .backToolTip = u"Voltar"_s,
                                    .backObjectName = u"velmoraSettingsBack"_s,
                                    .notificationBell = true});
    m_refresh = m_titleBar->addTrailingAction(QuarvIcon(QuarvGlyph::refresh).toQIcon(20, palette().color(QPalette::WindowText)),
                                              VelmoraTexts::kRefresh, u"velmoraSettingsRefresh"_s);
    connect(m_refresh, &QToolButton::clicked, this, [this] { spawn(carregar()); });
    connect(m_titleBar, &ScreenTitleBar::backClicked, this, &VelmoraSettingsScreen::closeRequested);
    frame.addScrollArea();
    // The style's own margins and spacing around the cards.
    m_body = frame.addColumn({.margins = {-1, -1, -1, -1}, .spacing = -1}).widget;
    m_bodyLayout = frame.contentLayout();
    // Needs m_refresh, m_body and m_bodyLayout, which is why it follows the frame's setup.
    // m_loading starts as true, so this first pass draws the ring.
    render();
    QPointer<VelmoraSettingsScreen> self(this);
    // Queued, so the listing starts from the event loop, once the code creating the screen has
    // returned and could connect its signals.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) {
                spawn(self->carregar());
            }
        },
        Qt::QueuedConnection);
}

QString VelmoraSettingsScreen::rotulo(const QJsonObject &tablet) {
    const QString nome = velmoraField(tablet, u"nome"_s);
    if (!nome.isEmpty()) {
        return nome;
    }
    // "a1b2c3d4-e5f6" gives "Velmora (a1b2c3d4)"; a shorter identifier is used whole, and without
    // one the label is "Velmora ()".
    return u"Velmora ("_s + velmoraRawUuid(tablet).left(8) + u")"_s;
}

// The part before co_await runs at once, so the ring is up before the request is waited for. A
// failure leaves m_tablets untouched. client is a local of the coroutine and therefore lives until
// the listing has finished.
QCoro::Task<> VelmoraSettingsScreen::carregar() {
    const QPointer<VelmoraSettingsScreen> self(this);
    m_loading = true;
    m_erro.reset();
    render();
    // The stored choice is shown whatever the listing does.
    m_preferidoUuid = VelmoraPreferences::carregarDeviceUuid();
    m_preferidoNome = VelmoraPreferences::carregarDeviceNome();
    VelmoraRemoteClient client;
    try {
        auto listing = client.listarDispositivos();
        QList<QJsonObject> tablets = co_await std::move(listing);
        // The screen can be destroyed while the request is pending, which leaves "this" dangling;
        // no member may be touched before this test, here or in the handler below.
        if (!self) {
            co_return;
        }
        m_tablets = std::move(tablets);
    } catch (...) {
        if (!self) {
            co_return;
        }
        m_erro = velmoraListingError(std::current_exception());
    }
    m_loading = false;
    render();
}

// Ignores a tablet without an identifier, since there would be nothing to store, and a call made
// while m_saving is set.
void VelmoraSettingsScreen::definirPreferido(const QJsonObject &tablet) {
    const QString uuid = velmoraField(tablet, u"device_uuid"_s);
    if (uuid.isEmpty() || m_saving) {
        return;
    }
    const QString nome = velmoraField(tablet, u"nome"_s);
    m_saving = true;
    // This pass draws the buttons disabled; m_saving has to be false again before the second
    // render, or they would stay disabled.
    render();
    VelmoraPreferences::salvarPreferido(uuid, nome.isEmpty() ? std::nullopt : std::optional<QString>(nome));
    m_preferidoUuid = uuid;
    // A missing name is kept as nullopt, not as an empty string, so that render's value_or falls
    // back to the shortened identifier instead of a blank name.
    m_preferidoNome = nome.isEmpty() ? std::nullopt : std::optional<QString>(nome);
    m_saving = false;
    render();
    QuarvFeedback::showSuccessSnack(this, nome.isEmpty() ? VelmoraTexts::kSalvoSemNome : VelmoraTexts::kSalvoPrefixo + nome);
}

void VelmoraSettingsScreen::limparPreferido() {
    if (m_saving) {
        return;
    }
    m_saving = true;
    VelmoraPreferences::limpar();
    m_preferidoUuid.reset();
    m_preferidoNome.reset();
    m_saving = false;
    render();
    QuarvFeedback::showInfoSnack(this, VelmoraTexts::kRemovida, 4s);
}

void VelmoraSettingsScreen::render() {
    // Keeps the button from starting a second listing while one is running.
    m_refresh->setEnabled(!m_loading);
    // takeAt hands over the layout item but does not dispose of the widget in it, so the two are
    // released separately; a stretch has no widget.
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // render can be running inside a click on one of these widgets, whose handler also
            // holds the tablet record in use, so deletion waits for the event loop.
            widget->deleteLater();
        }
        delete item;
    }
    if (m_loading) {
        auto *ring = new QuarvProgressRing(32, QColor(), m_body);
        ring->setObjectName(u"velmoraSettingsLoading"_s);
        m_bodyLayout->addWidget(ring, 0, Qt::AlignCenter);
        m_bodyLayout->addStretch(1);
        return;
    }
    const QColor primary = palette().color(QPalette::Highlight);

    QFrame *preferred = velmoraCard(m_body, u"velmoraPreferredCard"_s);
    auto *preferredLayout = new QVBoxLayout(preferred);
    QLabel *heading = velmoraPlain(VelmoraTexts::kPreferidoTitulo, preferred);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    preferredLayout->addWidget(heading);
    preferredLayout->addWidget(velmoraPlain(VelmoraTexts::kPreferidoAjuda, preferred));
    if (!m_preferidoUuid) {
        preferredLayout->addWidget(velmoraPlain(VelmoraTexts::kNenhumSelecionado, preferred, u"velmoraPreferredNone"_s));
    } else {
        const QString nome = m_preferidoNome.value_or(u"Velmora ("_s + m_preferidoUuid->left(8) + u")"_s);
        QLabel *name = velmoraPlain(nome, preferred, u"velmoraPreferredName"_s);
        name->setFont(bold);
        preferredLayout->addWidget(name);
        QLabel *uuid = velmoraPlain(*m_preferidoUuid, preferred, u"velmoraPreferredUuid"_s);
        uuid->setTextInteractionFlags(Qt::TextSelectableByMouse);
        uuid->setStyleSheet(u"color: grey; font-size: 11px;"_s);
        preferredLayout->addWidget(uuid);
        auto *remove = new QPushButton(VelmoraTexts::kRemover, preferred);
        remove->setObjectName(u"velmoraPreferredRemove"_s);
        remove->setEnabled(!m_saving);
        connect(remove, &QPushButton::clicked, this, [this] { limparPreferido(); });
        preferredLayout->addWidget(remove, 0, Qt::AlignLeft);
    }
    m_bodyLayout->addWidget(preferred);

    m_bodyLayout->addWidget(velmoraPlain(VelmoraTexts::kOnline, m_body));
    if (m_erro) {
        QLabel *erro = velmoraPlain(*m_erro, m_body, u"velmoraSettingsError"_s);
        erro->setStyleSheet(u"color: #C62828;"_s);
        m_bodyLayout->addWidget(erro);
    }
    if (m_tablets.isEmpty()) {
        QFrame *none = velmoraCard(m_body, u"velmoraNoTablets"_s);
        auto *noneLayout = new QVBoxLayout(none);
        auto *icon = new QLabel(none);
        icon->setPixmap(QuarvIcon(QuarvGlyph::tabletAndroid).pixmap(32, primary));
        noneLayout->addWidget(icon, 0, Qt::AlignCenter);
        noneLayout->addWidget(velmoraPlain(VelmoraTexts::kNenhumOnline, none));
        noneLayout->addWidget(velmoraPlain(VelmoraTexts::kNenhumOnlineAjuda, none));
        m_bodyLayout->addWidget(none);
    }
    for (const QJsonObject &tablet : std::as_const(m_tablets)) {
        const QString uuid = velmoraField(tablet, u"device_uuid"_s);
        // The empty test keeps a tablet without an identifier from being marked. A preferred
        // tablet that is not online matches no row and appears only in the card above.
        const bool isPreferred = !uuid.isEmpty() && m_preferidoUuid && uuid == *m_preferidoUuid;
        auto *row = new VelmoraTabletCard(m_body);
        row->setObjectName(u"velmoraTabletCard"_s);
        row->setFrameShape(QFrame::StyledPanel);
        row->setProperty("deviceUuid", uuid);
        row->setProperty("preferred", isPreferred);
        auto *rowLayout = new QHBoxLayout(row);
        auto *icon = new QLabel(row);
        icon->setPixmap(QuarvIcon(QuarvGlyph::tabletAndroid)
                            .pixmap(28, isPreferred ? primary : palette().color(QPalette::Mid)));
        rowLayout->addWidget(icon);
        auto *texts = new QVBoxLayout;
        QLabel *title = velmoraPlain(rotulo(tablet), row, u"velmoraTabletName"_s);
        title->setFont(bold);
        texts->addWidget(title);
        const QString usuario = velmoraField(tablet, u"usuario"_s);
        if (!usuario.isEmpty()) {
            texts->addWidget(velmoraPlain(u"Usuario: "_s + usuario, row));
        }
        const QString visto = velmoraField(tablet, u"ultimo_visto"_s);
        if (!visto.isEmpty()) {
            texts->addWidget(velmoraPlain(u"Visto: "_s + visto, row));
        }
        if (!uuid.isEmpty()) {
            texts->addWidget(velmoraPlain(uuid, row));
        }
        rowLayout->addLayout(texts, 1);
        if (isPreferred) {
            auto *check = new QLabel(row);
            check->setObjectName(u"velmoraTabletChosen"_s);
            check->setPixmap(QuarvIcon(QuarvGlyph::checkCircle).pixmap(24, QColor(u"#2E7D32"_s)));
            rowLayout->addWidget(check);
        } else {
            auto *use = new QPushButton(VelmoraTexts::kUsar, row);
            use->setObjectName(u"velmoraTabletUse"_s);
            use->setEnabled(!m_saving);
            // Captures a copy of the record, since the reference belongs to m_tablets, which the
            // next listing replaces.
            connect(use, &QPushButton::clicked, this, [this, tablet] { definirPreferido(tablet); });
            rowLayout->addWidget(use);
            QPointer<VelmoraSettingsScreen> self(this);
            // onTap is a plain function that Qt does not disconnect when the screen goes, hence
            // the QPointer. The card stays enabled during a save, so m_saving is tested here.
            row->onTap = [self, tablet] {
                if (self && !self->m_saving) {
                    self->definirPreferido(tablet);
                }
            };
        }
        m_bodyLayout->addWidget(row);
    }
    m_bodyLayout->addStretch(1);
}

}  // namespace qv
