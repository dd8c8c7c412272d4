/*
 * Builds the hub page from a title bar, a status card, a tile for each entry and a note, then
 * keeps texts and access current along two separate paths. A probe awaits two reads in turn,
 * stores the derived texts in m_status and m_schema, and render() copies them to the labels.
 * Access is worked out by applyAccess() at construction and again on each AuthController change,
 * and it enables the tiles or shows the note. A tile click hands its index to open(), which checks
 * range and access itself before pushing a page.
 */
#include "presentation/features/fiscal/view/nfe_hub_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/fiscal/state/nfe_hub_rules.h"
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"
#include "presentation/features/fiscal/view/fiscal_emitente_screen.h"
#include "presentation/features/fiscal/view/fiscal_materiais_screen.h"
#include "presentation/features/fiscal/view/fiscal_microservico_screen.h"
#include "presentation/features/fiscal/view/fiscal_mock_emissao_screen.h"
#include "presentation/features/fiscal/view/fiscal_naturezas_screen.h"
#include "presentation/features/fiscal/widgets/nfe_hub_tile.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/access/access_control.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
using HubScreenTexts = NfeHubTexts;

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when one is added. The return after it serves a value outside the listed ones.
QuarvGlyph nfeHubEntryGlyph(NfeHubEntry entry) {
    switch (entry) {
        case NfeHubEntry::emitente:
            return QuarvGlyph::business;
        case NfeHubEntry::naturezas:
            return QuarvGlyph::category;
        case NfeHubEntry::materiais:
            return QuarvGlyph::inventory;
        case NfeHubEntry::documentos:
            return QuarvGlyph::receiptLong;
        case NfeHubEntry::mockEmissao:
            return QuarvGlyph::science;
        case NfeHubEntry::microservico:
            return QuarvGlyph::cloud;
    }
    return QuarvGlyph::info;
}

// Creates a new page without a parent on each call, so the caller must pass it on; open() gives it
// to Router::pushPageFrom(). A value outside the listed entries yields nullptr.
QWidget *nfeHubEntryScreen(NfeHubEntry entry) {
    switch (entry) {
        case NfeHubEntry::emitente:
            return new FiscalEmitenteScreen;
        case NfeHubEntry::naturezas:
            return new FiscalNaturezasScreen;
        case NfeHubEntry::materiais:
            return new FiscalMateriaisScreen;
        case NfeHubEntry::documentos:
            return new FiscalDocumentosScreen;
        case NfeHubEntry::mockEmissao:
            return new FiscalMockEmissaoScreen;
        case NfeHubEntry::microservico:
            return new FiscalMicroservicoScreen;
    }
    return nullptr;
}

QToolButton *nfeHubRefreshButton(QWidget *parent, const QString &objectName, const QColor &color) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, color));
    button->setToolTip(HubScreenTexts::kRefresh);
    button->setAccessibleName(HubScreenTexts::kRefresh);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

NfeHubScreen::NfeHubScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(u"nfeHubScreen"_s);
    const AppColors &colors = AppColors::current();
    ScreenPageFrame frame(this);
    m_bar = frame.addTitleBar({.title = HubScreenTexts::kTitle,
                               .objectName = u"nfeHubTitleBar"_s,
                               .backToolTip = u"Voltar"_s,
                               .backObjectName = u"nfeHubBack"_s});
    m_bar->popPageOrCloseOnBack(this);
    m_refresh = m_bar->addTrailingAction(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, Qt::white), HubScreenTexts::kRefresh,
                                         u"nfeHubRefresh"_s);
    connect(m_refresh, &QToolButton::clicked, this, [this] { spawn(probe()); });

    frame.addScrollArea();
    const ScreenPageFrame::Column content = frame.addColumn({.objectName = u"nfeHubCorpo"_s});
    QWidget *body = content.widget;
    QVBoxLayout *column = content.layout;

    // Inside the shell its own top bar holds the title: the refresh stands here.
    m_inlineRefresh = nfeHubRefreshButton(body, u"nfeHubRefreshInline"_s, colors.primary);
    connect(m_inlineRefresh, &QToolButton::clicked, this, [this] { spawn(probe()); });
    // Starts hidden because showEvent() decides whether this button or the title bar is used.
    m_inlineRefresh->setVisible(false);
    column->addWidget(m_inlineRefresh, 0, Qt::AlignRight);

    auto *card = new QFrame(body);
    card->setObjectName(u"nfeHubAmbiente"_s);
    // An invalid QColor gives "#000000" as its name, so without the fallback a theme that lacks
    // this colour would paint the card black.
    const QColor cardFill = colors.secondaryContainer.isValid() ? colors.secondaryContainer : colors.secondary;
    // The selector names the card's object because QLabel is itself a QFrame: a plain QFrame rule
    // would also give the labels inside their own fill and rounded corners.
    card->setStyleSheet(u"QFrame#nfeHubAmbiente { background: %1; border-radius: 12px; }"_s.arg(cardFill.name()));
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 14, 16, 14);
    cardColumn->setSpacing(6);
    cardColumn->addWidget(weightedTextLabel(HubScreenTexts::kAmbiente, 17, QFont::Bold, card));
    m_statusLabel = plainTextLabel(HubScreenTexts::kChecking, card);
    m_statusLabel->setObjectName(u"nfeHubStatus"_s);
    cardColumn->addWidget(m_statusLabel);
    QLabel *producao = weightedTextLabel(HubScreenTexts::kProducao, 12, QFont::Normal, card);
    producao->setObjectName(u"nfeHubProducao"_s);
    cardColumn->addWidget(producao);
    m_schemaLabel = weightedTextLabel(QString(), 13, QFont::DemiBold, card, colors.error);
    m_schemaLabel->setObjectName(u"nfeHubSchema"_s);
    m_schemaLabel->setVisible(false);
    cardColumn->addWidget(m_schemaLabel);
    column->addWidget(card);

    const QList<NfeHubEntryTexts> entries = nfeHubEntries();
    for (int i = 0; i < entries.size(); ++i) {
        auto *tile = new NfeHubTile(nfeHubEntryGlyph(entries.at(i).entry), entries.at(i).title, entries.at(i).subtitle, body);
        tile->setObjectName(u"nfeHubEntrada"_s + QString::number(i));
        // The index is captured by value and looked up again in nfeHubEntries() by open(), so that
        // list must keep the same order between calls.
        connect(tile, &NfeHubTile::clicked, this, [this, i] { spawn(open(i)); });
        column->addWidget(tile);
        m_tiles.append(tile);
    }
    m_note = plainTextLabel(HubScreenTexts::kOnlyManagers, body);
    m_note->setObjectName(u"nfeHubApenasGestores"_s);
    column->addWidget(m_note);
    column->addStretch(1);

    // The entries follow the session: a change of user enables or disables them.
    connect(&AppScope::root().get<AuthController>(), &AuthController::changed, this, [this] { applyAccess(); });
    // The signal reports only later changes, so the present session is applied once by hand. This
    // needs m_tiles and m_note to be built already.
    applyAccess();
    render();
}

NfeHubScreen::~NfeHubScreen() = default;

// isVisible() is also false while an ancestor is hidden, so before the screen is shown this
// returns the title bar's button, even if the inline one will take over later.
QToolButton *NfeHubScreen::refreshButton() const { return m_inlineRefresh->isVisible() ? m_inlineRefresh : m_refresh; }

// Reads the session's user afresh on each call and keeps no copy, so the answer follows a change
// of user at once.
bool NfeHubScreen::canConfigure() const {
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    const AccessControl &access = accessControlProvider();
    return access.isMasterOrGerente(user) || access.isMaster(user);
}

void NfeHubScreen::showEvent(QShowEvent *event) {
    // Placement is worked out at each show, since it depends on the parents the screen has by
    // then. The back button appears only within a FullPageRoute, and exactly one of title bar and
    // inline refresh is left visible.
    m_bar->backButton()->setVisible(FullPageRoute::enclosing(this) != nullptr);
    const bool inShell = isInsideAppShell(this);
    m_bar->setVisible(!inShell);
    m_inlineRefresh->setVisible(inShell);
    QWidget::showEvent(event);
    if (!m_probedOnce) {
        // After the first frame, as the screen comes into view.
        m_probedOnce = true;
        QTimer::singleShot(0, this, [this] { spawn(probe()); });
    }
}

void NfeHubScreen::applyAccess() {
    const bool allowed = canConfigure();
    for (NfeHubTile *tile : std::as_const(m_tiles)) {
        tile->setEnabled(allowed);
    }
    m_note->setVisible(!allowed);
}

QCoro::Task<> NfeHubScreen::probe() {
    // Numbers the probe so that a newer one wins. If refresh is pressed twice, the probes are 1
    // and 2; when probe 1 finishes its second read, 1 no longer equals m_generation and its
    // results are dropped.
    const quint64 generation = ++m_generation;
    FiscalNfeDataSource &fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    auto readingStatus = fiscal.getStatus();
    const std::optional<std::optional<QJsonObject>> status = co_await guarded(this, std::move(readingStatus));
    // The outer optional tells whether the guarded read gave a result at all; without one the
    // probe ends, the old texts stay and probed() is not emitted. The inner optional may be empty
    // too, and goes to nfeHubStatusText() as it is.
    if (!status) {
        co_return;
    }
    auto readingEmitente = fiscal.getEmitente();
    const auto emitente = co_await guarded(this, std::move(readingEmitente));
    if (!emitente || generation != m_generation) {
        co_return;
    }
    // Both texts are set together after the second read, so the status line and the warning always
    // come from the same probe.
    m_status = nfeHubStatusText(*status);
    m_schema = nfeHubSchemaWarning(emitente->emitente);
    render();
    Q_EMIT probed();
}

QCoro::Task<> NfeHubScreen::open(int entry) {
    const QList<NfeHubEntryTexts> entries = nfeHubEntries();
    // Access is checked here as well as on the tiles, so opening depends on the session at the
    // moment of the call and not on the tile's last enabled state.
    if (entry < 0 || entry >= entries.size() || !canConfigure()) {
        co_return;
    }
    QWidget *page = nfeHubEntryScreen(entries.at(entry).entry);
    auto pushing = Router::pushPageFrom(this, page);
    co_await guarded(this, std::move(pushing));
}

void NfeHubScreen::render() {
    // The checking text shows only until a first probe succeeds. Nothing empties m_status
    // afterwards, so a later probe leaves the previous status on screen while it runs.
    m_statusLabel->setText(m_status.value_or(HubScreenTexts::kChecking));
    m_schemaLabel->setText(m_schema.value_or(QString()));
    m_schemaLabel->setVisible(m_schema.has_value());
}

}  // namespace qv
