/*
 * Draws a client's registration and supplier health from state kept in the tab: the load
 * coroutines fill the members, then render() throws the old widgets away and builds new ones from
 * them. The first show queues load(), which reads the registration and then awaits
 * loadComportamento(), handing it the registration as a source of ids. Retry buttons start either
 * load again, and the edit button runs editarCadastro(), which ends in a fresh load(). The tab can
 * be deleted while a coroutine waits, so each one holds a QPointer to it and tests that before
 * touching members again.
 */
#include "presentation/features/clients/view/client_profile_tab.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "domain/services/fornecedor_comportamento_calculator.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/widgets/fornecedor_comportamento_panel.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/quarv_status_page.h"
#include "utils/access/access_control.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace qv {

namespace {
namespace cpt {

using Texts = ClientProfileTabTexts;

// An id typed or stored as text: an integer after trimming, else none.
std::optional<qint64> parsedId(const QString &text) {
    // " 42 " gives 42, while "4a", an empty text or a number beyond 64 bits gives none, because
    // toLongLong then clears ok.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Whether a behaviour row of the client itself is worth showing: it exists,
// is not "sem_historico", and its purchase count is not a number of 0 or less.
bool ownBehaviourUsable(const std::optional<QJsonObject> &row) {
    if (!row) {
        return false;
    }
    if (row->value(QStringLiteral("status")).toString() == u"sem_historico") {
        return false;
    }
    // Only a numeric count can rule the row out: 0 is refused, but a missing count, or one sent as
    // the text "0", still passes.
    const QJsonValue count = row->value(QStringLiteral("qtdComprasAnalisadas"));
    return !count.isDouble() || count.toDouble() > 0;
}

// Scales the image until it covers the square, centres it and clips it to a circle, so the sides
// of a wide photo are cut instead of squeezed. With diameter 96 and ratio 1.5 the square is 144
// pixels; a 400x200 image becomes 288x144 and is drawn at x = (144 - 288) / 2 = -72, y = 0.
QPixmap circularPhoto(const QImage &image, int diameter, qreal devicePixelRatio) {
    const int side = qRound(diameter * devicePixelRatio);
    const QImage scaled =
        image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, side, side));
    p.setClipPath(clip);
    p.drawImage(QPoint((side - scaled.width()) / 2, (side - scaled.height()) / 2), scaled);
    p.end();
    // Set only after painting: the drawing above counts in device pixels, and a ratio set earlier
    // would make the painter scale those coordinates a second time.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

// The object name is what style rules and findChild lookups go by.
QFrame *cardFrame(const QString &name, QWidget *parent) {
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    card->setFrameShape(QFrame::StyledPanel);
    return card;
}

// The label's font is copied, made bold and set back, so size and family stay those the label
// already had.
QLabel *boldLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace cpt
}  // namespace

// The keys are those looked up in the registration map, and the order of this list is the order on
// the card. It is built on the first call and lives as long as the program, so the returned
// reference stays valid.
const QList<ClientProfileTab::Field> &ClientProfileTab::fields() {
    static const QList<Field> list{
        {QStringLiteral("codigo"), QStringLiteral("Código")},
        {QStringLiteral("documento"), QStringLiteral("Documento")},
        {QStringLiteral("telefone"), QStringLiteral("Telefone")},
        {QStringLiteral("genero"), QStringLiteral("Gênero")},
        {QStringLiteral("cliente_desde"), QStringLiteral("Cliente desde")},
        {QStringLiteral("apelido"), QStringLiteral("Apelido")},
        {QStringLiteral("tabela_precos"), QStringLiteral("Tabela de preços")},
        {QStringLiteral("pagamento_nome"), QStringLiteral("Cadastro de pagamento")},
        {QStringLiteral("pagamento_id"), QStringLiteral("ID pagamento")},
        {QStringLiteral("tipo"), QStringLiteral("Tipo")},
    };
    return list;
}

// The scope is kept by reference and must outlive the tab. Since m_loading starts true, the
// render() here draws the loading page although no request has been made yet.
ClientProfileTab::ClientProfileTab(AppScope &scope, ContactSummary client, ReloadCallback onClientsReload,
                                   EditCallback onEditClient, QWidget *parent)
    : QWidget(parent),
      m_scope(scope),
      m_client(std::move(client)),
      m_onClientsReload(std::move(onClientsReload)),
      m_onEditClient(std::move(onEditClient)) {
    setObjectName(QStringLiteral("clientProfileTab"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // The edit right is read once, here; both the edit button and editarCadastro() go by this
    // stored answer.
    m_canEdit = accessControlProvider(m_scope).canEditClient(m_scope.get<AuthController>().state().user);
    render();
}

// Nothing is cancelled here: a load still waiting finds its QPointer null when it resumes and
// returns without publishing.
ClientProfileTab::~ClientProfileTab() = default;

// Publishes the registration and photo once the service has answered, then lets
// loadComportamento() finish before the loading page goes away. A failed read ends in m_error,
// which buildContent() turns into the page with the retry button.
QCoro::Task<> ClientProfileTab::load() {
    const QPointer<ClientProfileTab> self(this);
    m_loading = true;
    m_error.reset();
    render();
    SalesLocalDataSource source = ordersLocalDataSourceProvider(m_scope);
    const ContactSummary client = m_client;
    try {
        // The service is asked by the first of id, codigo and nome that can be used. An id of only
        // spaces counts as missing, so id "  " with codigo "C7" asks for "C7"; the name is the
        // last resort and is passed untrimmed.
        QString key = client.id.value_or(QString()).trimmed();
        if (key.isEmpty()) {
            key = client.codigo.value_or(QString()).trimmed();
        }
        if (key.isEmpty()) {
            key = client.nome;
        }
        auto fetching = source.fetchClientDetail(key);
        const QMap<QString, QString> detalhe = co_await std::move(fetching);
        // The photo is optional: a blank path, a path that is no file here or a file Qt cannot
        // decode leaves it empty without failing the load. The empty value also replaces the photo
        // of an earlier load.
        std::optional<QImage> imagem;
        const QString path = detalhe.value(QStringLiteral("imagem")).trimmed();
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            QImage read(path);
            if (!read.isNull()) {
                imagem = std::move(read);
            }
        }
        if (!self) {
            co_return;
        }
        m_detalhe = detalhe;
        m_imagem = std::move(imagem);
        // m_loading is still true, so the renders inside this call keep showing the loading page.
        // A failed behaviour read is handled in there as m_comportamentoErro and does not cost the
        // user the registration.
        co_await loadComportamento(detalhe);
        if (!self) {
            co_return;
        }
    } catch (...) {
        // The failure may arrive after the tab was deleted, so the check comes before the error is
        // stored.
        if (!self) {
            co_return;
        }
        m_error = cpt::Texts::kFalhaCarregar;
    }
    m_loading = false;
    render();
}

// Looks for the client's own behaviour row first and for the payee's when that one is of no use,
// then reads the monthly series of whichever was chosen. The map is taken by value because the
// coroutine needs it after its caller may have moved on. Called alone, as the retry buttons do, it
// replaces only the health card with a thin progress bar.
QCoro::Task<> ClientProfileTab::loadComportamento(QMap<QString, QString> detalhe) {
    const QPointer<ClientProfileTab> self(this);
    m_loadingComportamento = true;
    m_comportamentoErro.reset();
    render();
    SalesLocalDataSource source = ordersLocalDataSourceProvider(m_scope);
    const ContactSummary client = m_client;
    try {
        // The registration's id stands in only when the client has no id at all; a client id that
        // is not an integer gives no number.
        const std::optional<qint64> clientNumber =
            cpt::parsedId(client.id ? *client.id : detalhe.value(QStringLiteral("id")));
        // The same order holds for the payee: the client's own pagamentoId first, then the one in
        // the registration.
        const std::optional<qint64> payeeNumber =
            client.pagamentoId ? client.pagamentoId : cpt::parsedId(detalhe.value(QStringLiteral("pagamento_id")));

        std::optional<QJsonObject> row;
        // These two remember whose row was asked for last, so that the series comes from the same
        // source. For client 12 marked "sem_historico" with payee 30 they end as "pagamento" and
        // 30; with no number of 1 or more they stay empty and 0, and no series is read.
        QString serieTipo;
        qint64 serieNumero = 0;
        if (clientNumber && *clientNumber >= 1) {
            serieTipo = QStringLiteral("cliente");
            serieNumero = *clientNumber;
            // This failure is swallowed so that the payee can still be tried; without the inner
            // try it would go straight to the outer handler.
            try {
                auto fetching = source.fetchFornecedorComportamentoDetalhe(*clientNumber, serieTipo);
                row = co_await std::move(fetching);
            } catch (...) {
                // The payee's behaviour may stand in below.
            }
            if (!self) {
                co_return;
            }
        }
        // Here a failure does reach the outer handler, as no further source is left. Without a
        // valid payee number the client's own row stays, even one marked "sem_historico", and is
        // what gets shown.
        if (!cpt::ownBehaviourUsable(row) && payeeNumber && *payeeNumber >= 1) {
            serieTipo = QStringLiteral("pagamento");
            serieNumero = *payeeNumber;
            auto fetching = source.fetchFornecedorComportamentoDetalhe(*payeeNumber, serieTipo);
            row = co_await std::move(fetching);
        }
        if (!self) {
            co_return;
        }
        m_comportamento = row ? std::optional<QJsonObject>(FornecedorComportamentoCalculator::refreshStale(*row))
                              : std::nullopt;
        QList<QJsonObject> serie;
        bool tendencia = false;
        if (serieNumero > 0) {
            // The series is an extra to the row: if it cannot be read, the row is still shown,
            // with an empty series and no trend. Entries of the array that are not objects are
            // skipped.
            try {
                auto fetching = source.fetchFornecedorComportamentoEvolucao(serieNumero, serieTipo);
                const QJsonObject evolucao = co_await std::move(fetching);
                for (const QJsonValue &month : evolucao.value(QStringLiteral("serie")).toArray()) {
                    if (month.isObject()) {
                        serie.append(month.toObject());
                    }
                }
                tendencia = evolucao.value(QStringLiteral("tendenciaReducao")).toBool(false);
            } catch (...) {
                serie.clear();
                tendencia = false;
            }
            if (!self) {
                co_return;
            }
        }
        m_serie = serie;
        m_tendenciaReducao = tendencia;
    } catch (...) {
        if (!self) {
            co_return;
        }
        // The old row has to go along with the error: buildHealthCard() looks at m_comportamento
        // first, so a row left from an earlier load would hide the message and its retry button.
        m_comportamentoErro = cpt::Texts::kFalhaSaude;
        m_comportamento.reset();
        m_serie.clear();
        m_tendenciaReducao = false;
    }
    // Reached after success and failure alike, so the progress bar cannot outlast the load.
    m_loadingComportamento = false;
    render();
}

// Waits for the caller's form, then reloads the tab and the caller's list even if the form failed,
// and passes that failure on only at the end.
QCoro::Task<> ClientProfileTab::editarCadastro() {
    // m_abrindoEdicao keeps a second form from opening while the first is still awaited.
    if (!m_onEditClient || m_abrindoEdicao) {
        co_return;
    }
    // The button is not built without the right, but this method is public and can be called
    // without it.
    if (!m_canEdit) {
        QuarvFeedback::showErrorSnack(this, cpt::Texts::kSemPermissaoEditar);
        co_return;
    }
    const QPointer<ClientProfileTab> self(this);
    // The callbacks are copied into the coroutine because the tab, and its own copies with it, may
    // be deleted while they run; a lambda coroutine's captures live inside the function object.
    const EditCallback edit = m_onEditClient;
    const ReloadCallback reload = m_onClientsReload;
    m_abrindoEdicao = true;
    render();
    // The failure is only stored in the handler, because C++ does not allow co_await inside a
    // catch block and the reloads below must still be awaited.
    std::exception_ptr failure;
    try {
        co_await edit(this, m_client);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    // Cleared before load(), whose last render then draws the edit button enabled again.
    m_abrindoEdicao = false;
    co_await load();
    if (!self) {
        co_return;
    }
    if (reload) {
        co_await reload();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// ---- drawing --------------------------------------------------------------------

void ClientProfileTab::render() {
    // The old content is hidden at once but deleted later, since render() can run from a click on
    // a button inside it; deleting it here would destroy the sender while its signal is still
    // being handled.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // Cleared before building, because the build sets only the parts it shows. The accessors then
    // return null for the rest instead of a pointer to a widget about to be deleted.
    m_editButton = nullptr;
    m_retryButton = nullptr;
    m_healthCard = nullptr;
    m_healthHeader = nullptr;
    m_healthBody = nullptr;
    m_healthTitle = nullptr;
    m_healthRetry = nullptr;
    m_panel = nullptr;
    m_photo = nullptr;
    m_fieldsCard = nullptr;
    m_content = buildContent();
    m_root->addWidget(m_content);
}

// Loading wins over an error, and an error over the content, so a retry shows the loading page and
// not the old message.
QWidget *ClientProfileTab::buildContent() {
    if (m_loading) {
        return new QuarvStatusPage(QuarvStatusPage::State::loading,
                                   {.objectName = QStringLiteral("clientProfileLoading"), .busy = QuarvStatusBusy::ring},
                                   this);
    }
    if (m_error) {
        auto *page = new QuarvStatusPage(QuarvStatusPage::State::error,
                                         {.objectName = QStringLiteral("clientProfileError"),
                                          .messageObjectName = QStringLiteral("clientProfileErrorText"),
                                          .retryObjectName = QStringLiteral("clientProfileRetry"),
                                          .message = *m_error,
                                          .retryLabel = cpt::Texts::kTentarNovamente},
                                         this);
        m_retryButton = page->retryButton();
        connect(page, &QuarvStatusPage::retryRequested, this, [this] { spawn(load()); });
        return page;
    }

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("clientProfileScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // Without a callback or without the right, the button is left out entirely. While the form is
    // open it stays visible but disabled, with a ring in place of its icon.
    if (m_onEditClient && m_canEdit) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        if (m_abrindoEdicao) {
            row->addWidget(new QuarvProgressRing(16, QColor(), list));
        }
        m_editButton = new QPushButton(m_abrindoEdicao ? cpt::Texts::kAbrindo : cpt::Texts::kEditarCadastro, list);
        m_editButton->setObjectName(QStringLiteral("clientProfileEdit"));
        if (!m_abrindoEdicao) {
            m_editButton->setIcon(
                QuarvIcon(QuarvGlyph::edit).toQIcon(18, AppColors::current().onSecondaryContainer));
        }
        m_editButton->setEnabled(!m_abrindoEdicao);
        // The colours are written into the style sheet as they are now; a theme change shows the
        // next time the content is built.
        m_editButton->setStyleSheet(QStringLiteral("QPushButton#clientProfileEdit { background: %1; color: %2; "
                                                   "border: none; border-radius: 18px; padding: 8px 16px; }")
                                        .arg(AppColors::current().secondaryContainer.name(),
                                             AppColors::current().onSecondaryContainer.name()));
        connect(m_editButton, &QPushButton::clicked, this, [this] { spawn(editarCadastro()); });
        row->addWidget(m_editButton);
        column->addLayout(row);
    }

    if (m_imagem) {
        m_photo = new QLabel(list);
        m_photo->setObjectName(QStringLiteral("clientProfilePhoto"));
        m_photo->setFixedSize(96, 96);
        m_photo->setPixmap(cpt::circularPhoto(*m_imagem, 96, devicePixelRatioF()));
        column->addWidget(m_photo, 0, Qt::AlignHCenter);
    }

    // Null means there is neither a row nor an error to show, and then the column has no gap for
    // the card.
    if (QWidget *health = buildHealthCard(list)) {
        column->addWidget(health);
    }
    column->addWidget(buildFieldsCard(list));
    column->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

// Gives a progress bar while the behaviour loads, null when there is nothing to tell, and
// otherwise the card, headed by the row's status or by the error message.
QWidget *ClientProfileTab::buildHealthCard(QWidget *parent) {
    if (m_loadingComportamento) {
        auto *bar = new QProgressBar(parent);
        bar->setObjectName(QStringLiteral("clientProfileHealthLoading"));
        // Equal bounds of 0 make Qt draw a busy bar with no percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        return bar;
    }
    if (!m_comportamento && !m_comportamentoErro) {
        return nullptr;
    }
    QFrame *card = cpt::cardFrame(QStringLiteral("clientProfileHealthCard"), parent);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);

    // The title row expands and collapses the card (a click, Space or Enter).
    auto *header = new QWidget(card);
    header->setObjectName(QStringLiteral("clientProfileHealthHeader"));
    header->setCursor(Qt::PointingHandCursor);
    // A plain widget takes no keyboard focus by default, and without focus Space and Enter would
    // never reach the event filter.
    header->setFocusPolicy(Qt::StrongFocus);
    header->installEventFilter(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 10, 12, 10);
    auto *icon = new QLabel(header);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QString subtitle;
    if (m_comportamento) {
        const QString status = m_comportamento->value(QStringLiteral("status")).toString();
        icon->setPixmap(FornecedorComportamentoPanel::heartPixmap(
            24, FornecedorComportamentoPanel::statusColor(status), false, devicePixelRatioF()));
        // With no status the title is the bare "Saúde do cliente"; otherwise the separator and the
        // status label follow it.
        m_healthTitle = cpt::boldLabel(
            status.isEmpty() ? cpt::Texts::kSaude
                             : cpt::Texts::kSaude + cpt::Texts::kSaudeSeparador +
                                   FornecedorComportamentoPanel::statusLabel(status),
            header);
        subtitle = cpt::Texts::kToqueExpandir;
    } else {
        icon->setPixmap(QuarvIcon(QuarvGlyph::info).pixmap(24, palette().color(QPalette::WindowText),
                                                           devicePixelRatioF()));
        m_healthTitle = new QLabel(cpt::Texts::kSaude, header);
        subtitle = *m_comportamentoErro;
    }
    m_healthTitle->setObjectName(QStringLiteral("clientProfileHealthTitle"));
    auto *subtitleLabel = new QLabel(subtitle, header);
    subtitleLabel->setTextFormat(Qt::PlainText);
    subtitleLabel->setObjectName(QStringLiteral("clientProfileHealthSubtitle"));
    subtitleLabel->setWordWrap(true);
    texts->addWidget(m_healthTitle);
    texts->addWidget(subtitleLabel);
    headerRow->addWidget(icon, 0, Qt::AlignTop);
    headerRow->addLayout(texts, 1);
    cardColumn->addWidget(header);
    m_healthHeader = header;

    // The body is built once and only hidden while collapsed.
    auto *body = new QWidget(card);
    body->setObjectName(QStringLiteral("clientProfileHealthBody"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(12, 0, 12, 12);
    // The retry callbacks below capture this copy, so they repeat the behaviour read with the
    // registration already loaded and do not fetch it again.
    const QMap<QString, QString> detalhe = m_detalhe;
    if (m_comportamento) {
        m_panel = new FornecedorComportamentoPanel(*m_comportamento, m_serie, m_tendenciaReducao, false,
                                                   [this, detalhe] { spawn(loadComportamento(detalhe)); }, body);
        bodyColumn->addWidget(m_panel);
    } else {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        m_healthRetry = new QPushButton(cpt::Texts::kTentarNovamente, body);
        m_healthRetry->setObjectName(QStringLiteral("clientProfileHealthRetry"));
        m_healthRetry->setFlat(true);
        connect(m_healthRetry, &QPushButton::clicked, this, [this, detalhe] { spawn(loadComportamento(detalhe)); });
        row->addWidget(m_healthRetry);
        bodyColumn->addLayout(row);
    }
    // The open or closed state lives in the tab and not in the widget, so a card rebuilt by
    // render() comes back as the user left it.
    body->setVisible(m_healthExpanded);
    cardColumn->addWidget(body);
    m_healthBody = body;
    m_healthCard = card;
    return card;
}

// Adds a label, a value and a divider for each field that has text, in the order of fields(), and
// a single notice when none has.
QWidget *ClientProfileTab::buildFieldsCard(QWidget *parent) {
    QFrame *card = cpt::cardFrame(QStringLiteral("clientProfileFieldsCard"), parent);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    // The payee's id is shown only when its name is missing: with a name and id 30 the card shows
    // the name alone, and with a blank name it shows 30.
    const bool hasPayeeName = !m_detalhe.value(QStringLiteral("pagamento_nome")).trimmed().isEmpty();
    int shown = 0;
    for (const Field &field : fields()) {
        const QString value = m_detalhe.value(field.key).trimmed();
        if (value.isEmpty() || (field.key == u"pagamento_id" && hasPayeeName)) {
            continue;
        }
        auto *title = new QLabel(field.label, card);
        title->setObjectName(QStringLiteral("clientProfileFieldLabel"));
        auto *text = new QLabel(value, card);
        // The value is data, so it is kept as plain text; a QLabel left to guess could render
        // something like "<b>" as markup.
        text->setTextFormat(Qt::PlainText);
        text->setObjectName(QStringLiteral("clientProfileFieldValue"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QPalette muted = text->palette();
        muted.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
        text->setPalette(muted);
        auto *divider = new QFrame(card);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        divider->setFixedHeight(1);
        column->addWidget(title);
        column->addWidget(text);
        column->addWidget(divider);
        ++shown;
    }
    if (shown == 0) {
        auto *empty = new QLabel(cpt::Texts::kSemInformacao, card);
        empty->setObjectName(QStringLiteral("clientProfileFieldsEmpty"));
        column->addWidget(empty);
    }
    m_fieldsCard = card;
    return card;
}

// While no card is shown only the flag changes, and the next card built starts in that state.
void ClientProfileTab::toggleHealth() {
    m_healthExpanded = !m_healthExpanded;
    if (m_healthBody) {
        m_healthBody->setVisible(m_healthExpanded);
    }
}

void ClientProfileTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A tab is shown again each time the user comes back to it; the flag limits the automatic load
    // to the first time.
    if (!m_started) {
        // The first load starts once the tab has been built and shown.
        m_started = true;
        // Queued, so the load begins from the event loop after this event has been handled. With
        // the tab as context, Qt drops the call if the tab is deleted first.
        QMetaObject::invokeMethod(this, [this] { spawn(load()); }, Qt::QueuedConnection);
    }
}

// Makes the plain header widget act as a button. A handled event returns true and stops here;
// other mouse buttons and keys, such as Tab, go on to their normal handling.
bool ClientProfileTab::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_healthHeader && m_healthHeader) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            toggleHealth();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                toggleHealth();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString ClientProfileTab::healthTitle() const { return m_healthTitle ? m_healthTitle->text() : QString(); }

// Reads the labels back from the card, so it tells what is really displayed. Titles and values are
// created in pairs, which lets the same index in both lists stand for one line; without a card the
// result is empty.
QList<std::pair<QString, QString>> ClientProfileTab::shownFields() const {
    QList<std::pair<QString, QString>> out;
    if (!m_fieldsCard) {
        return out;
    }
    const QList<QLabel *> labels = m_fieldsCard->findChildren<QLabel *>(QStringLiteral("clientProfileFieldLabel"));
    const QList<QLabel *> values = m_fieldsCard->findChildren<QLabel *>(QStringLiteral("clientProfileFieldValue"));
    for (qsizetype i = 0; i < labels.size() && i < values.size(); ++i) {
        out.append({labels.at(i)->text(), values.at(i)->text()});
    }
    return out;
}

// Empty both when there is no card and when the card has at least one line, since the notice
// exists only if no field had text.
QString ClientProfileTab::emptyFieldsText() const {
    if (!m_fieldsCard) {
        return QString();
    }
    const auto *empty = m_fieldsCard->findChild<QLabel *>(QStringLiteral("clientProfileFieldsEmpty"));
    return empty ? empty->text() : QString();
}

}  // namespace qv
