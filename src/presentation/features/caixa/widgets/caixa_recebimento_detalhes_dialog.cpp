/*
 * Shows the payments received for one sale in a dialog, where the user can reverse a payment,
 * manage its proof file or open a report. The dialog function creates the panel, hands over its
 * content and footer buttons, and starts the first load from the event loop. The panel keeps its
 * state in a few flags and the last loaded details, and render() rebuilds the body and footer from
 * them, so a change of state has to be followed by render(). Actions run as coroutines that hold a
 * QPointer to the panel and test it after waiting, because the dialog may be closed meanwhile.
 * Reversals and proof changes end in load(), so the cards show the service's data and not a local
 * guess.
 */
#include "presentation/features/caixa/widgets/caixa_recebimento_detalhes_dialog.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "core/utils/user_facing_error.h"
#include "domain/entities/cash_receivable.h"
#include "infrastructure/sales/sales_local_data_source_cash.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"
#include "presentation/features/caixa/state/caixa_balances.h"
#include "presentation/features/caixa/state/caixa_movement_rules.h"
#include "presentation/features/caixa/state/caixa_payment_rules.h"
#include "presentation/features/caixa/state/caixa_recebimento_detalhes_rules.h"
#include "presentation/features/caixa/utils/caixa_recebimento_pago_pdf.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/dialog/quarv_dialog_detail_card.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_scroll_body.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/link_opener.h"
#include "services/caixa/caixa_recebimento_comprovante.h"

#include <QBoxLayout>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using DetTexts = CaixaRecebimentoDetalhesTexts;

// An absent value becomes an empty string, so callers need only isEmpty() to tell that a field has
// nothing to show.
QString detalhesValueText(const QJsonValue &value) { return jsonIsPresent(value) ? jsonTextForm(value) : QString(); }

// A part's amount: its `value`, else its `valor` (as the received report
// reads it), with a comma or a point as the decimal separator; 0 when absent.
double detalhesPartAmount(const QJsonObject &part) { return parseServiceDecimal(jsonFirstOf(part, {"value", "valor"})); }

// The private folder proofs are opened from: the user's alone, removed when
// the program ends; made again when something cleaned the temporary folder
// while the program ran.
QString detalhesProofFolder() {
    // Kept for the whole run, so all PDFs opened share one folder; QTemporaryDir removes it with
    // its files when this static is destroyed.
    static std::unique_ptr<QTemporaryDir> folder;
    // isValid() only tells that the folder was created at some time, so isDir() is needed as well
    // to notice one that was deleted later.
    if (!folder || !folder->isValid() || !QFileInfo(folder->path()).isDir()) {
        folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(u"quarvex-comprovantes-XXXXXX"_s));
    }
    // An empty result means that no folder could be made; openProof() then writes nothing and
    // reports that the file could not be opened.
    return folder->isValid() ? folder->path() : QString();
}

QLabel *detalhesLine(const QString &text, QWidget *parent, const QString &style = {}) {
    auto *label = new QLabel(text, parent);
    // Names, notes and methods come from the service; without PlainText, QLabel would guess the
    // format and could render such a text as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty()) {
        label->setStyleSheet(style);
    }
    return label;
}

// Asks the reason of a reversal; none when cancelled. A blank reason keeps
// the dialog open with the field's error.
QCoro::Task<std::optional<QString>> askEstornoReason(QWidget *context, QString message) {
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(detalhesLine(message, content));
    auto *fieldBox = new QWidget;
    auto *fieldColumn = new QVBoxLayout(fieldBox);
    fieldColumn->addWidget(detalhesLine(DetTexts::kReasonLabel, fieldBox));
    auto *field = new QPlainTextEdit(fieldBox);
    field->setObjectName(u"estornoMotivo"_s);
    field->setPlaceholderText(DetTexts::kReasonLabel);
    // Room for about three lines of text plus 16 pixels for the frame and margins: a line spacing
    // of 17 gives 67.
    field->setFixedHeight(field->fontMetrics().lineSpacing() * 3 + 16);
    fieldColumn->addWidget(field);
    auto *error = detalhesLine(QString(), fieldBox, u"color: #C62828;"_s);
    error->setObjectName(u"estornoMotivoErro"_s);
    error->hide();
    fieldColumn->addWidget(error);
    column->addWidget(new QuarvDialogDetailCard(QColor(0xC6, 0x28, 0x28), fieldBox, content));
    // The error disappears at the first edit. The label is the context object, so the connection
    // ends with it.
    QObject::connect(field, &QPlainTextEdit::textChanged, error, [error] { error->hide(); });

    QuarvEndingButton confirm{.kind = QuarvEndingButton::Kind::primary,
                              .label = DetTexts::kConfirmReverse,
                              .destructive = true};
    // The button does not close the dialog by itself: a reason of spaces only trims to nothing,
    // shows the error and returns, and only a real text reaches closeQuarvDialog(), which carries
    // it as the dialog's answer.
    confirm.onPressed = [content, field, error](QWidget *) {
        const QString reason = field->toPlainText().trimmed();
        if (reason.isEmpty()) {
            error->setText(DetTexts::kReasonRequired);
            error->show();
            return;
        }
        closeQuarvDialog(content, QVariant(reason));
    };
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::danger;
    config.title = DetTexts::kChooseTitle;
    config.content = content;
    config.fitContent = true;
    auto showing = showQuarvFormDialog(context, std::move(config),
                                       {.buttons = {quarvEndingSecondary(DetTexts::kCancel), confirm},
                                        .route = {.barrierDismissible = false}});
    const std::optional<QVariant> answer = co_await std::move(showing);
    // Closing without an answer and an answer without text both count as cancelled, so a caller
    // that gets a value can rely on it being non-blank.
    if (!answer || !answer->isValid() || answer->toString().trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    co_return answer->toString().trimmed();
}

// The proof's picture, fitted and zoomable, under its file name.
QCoro::Task<> showComprovanteImage(QWidget *context, QString name, QByteArray bytes) {
    auto *area = new AreaImagemZoomavel;
    area->setObjectName(u"comprovanteImagem"_s);
    area->setMinimumSize(520, 380);
    // The bytes are moved into the slide, so they must not be read from this variable afterwards.
    area->setSlide(SlideCarregado::carregado(std::move(bytes), std::nullopt));
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::info;
    // A long file name is cut with an ellipsis at 480 pixels, measured with the area's font, to
    // fit the title of a dialog at most 640 wide.
    config.title = QFontMetrics(area->font()).elidedText(name, Qt::ElideRight, 480);
    config.content = area;
    config.showClose = true;
    config.maxWidth = 640;
    config.onClose = [area] { closeQuarvDialog(area); };
    auto showing = showQuarvFormDialog(context, std::move(config));
    co_await std::move(showing);
}

// The dialog's content and the owner of its state. The three flags tell what is running, m_error
// and m_details what the last load gave; the action coroutines change these and call render().
class RecebimentoDetalhesPanel final : public QWidget {
public:
    // The scope is kept by reference, so it has to outlive the panel; the data source and the
    // arguments are moved in and belong to it.
    RecebimentoDetalhesPanel(QWidget *page, AppScope &scope, SalesLocalDataSource source, CaixaRecebimentoDetalhesArgs args)
        : m_page(page), m_scope(scope), m_source(std::move(source)), m_args(std::move(args)) {
        setObjectName(u"recebimentoDetalhes"_s);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_body = new QWidget(this);
        m_bodyColumn = new QVBoxLayout(m_body);
        m_bodyColumn->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new QuarvDialogScrollBody(m_body, this), 1);
        m_progress = new QProgressBar(this);
        // A range from 0 to 0 turns the bar into a busy indicator without a percentage.
        m_progress->setRange(0, 0);
        m_progress->setMaximumHeight(3);
        m_progress->setTextVisible(false);
        m_progress->hide();
        column->addWidget(m_progress);

        // The first three footer buttons start with an empty configuration; render() gives them
        // label, handler and visibility. They are created without a parent here and reach the
        // dialog through footer().
        m_reverseButton = new QuarvDialogPrimaryButton({});
        m_reverseButton->setObjectName(u"detalhesEstornar"_s);
        m_refreshButton = new QuarvDialogSecondaryButton({});
        m_refreshButton->setObjectName(u"detalhesAtualizar"_s);
        m_reportButton = new QuarvDialogSecondaryButton({});
        m_reportButton->setObjectName(u"detalhesRelatorio"_s);
        QuarvDialogPrimaryButton::Config close;
        close.label = DetTexts::kClose;
        close.onPressed = [this] { closeQuarvDialog(this); };
        m_closeButton = new QuarvDialogPrimaryButton(close);
        // Has to come last, since render() uses the body, the progress bar and the footer buttons.
        // m_loading starts as true, so this first drawing shows the spinner.
        render();
    }

    // The dialog places these buttons, yet the panel keeps the same pointers and reconfigures them
    // on each render(), so they must live as long as the panel is in use.
    QList<QWidget *> footer() const { return {m_reverseButton, m_refreshButton, m_reportButton, m_closeButton}; }

    // Fetches the details and redraws, once before the request for the spinner and once after it.
    // A failure is kept as m_error and not thrown, so callers that await this continue normally
    // either way.
    QCoro::Task<> load() {
        QPointer<RecebimentoDetalhesPanel> self(this);
        m_loading = true;
        m_error.clear();
        render();
        try {
            auto fetching = m_source.fetchCashReceivableDetails(m_args.paymentId);
            CashReceivableDetails details = co_await std::move(fetching);
            // The panel may have been destroyed during the request; from here on no member may be
            // touched unless `self` is still set.
            if (!self) {
                co_return;
            }
            m_details = std::move(details);
        } catch (...) {
            if (!self) {
                co_return;
            }
            // m_details is left as the previous load set it. The body shows the error in its
            // place, because render() tests m_error first.
            m_error = DetTexts::kLoadFailed;
        }
        m_loading = false;
        render();
    }

private:
    // Built anew at each call, so a check made after a wait sees the current m_reversing.
    CaixaPartReversalRights rights() const { return {m_args.canEstornar, m_args.caixaAberto, m_reversing}; }
    // Gives an empty list until a load has succeeded, so render() can count reversible parts
    // without testing m_details.
    QList<QJsonObject> partes() const { return m_details ? m_details->partes : QList<QJsonObject>(); }

    // Messages go over the page behind the dialog; when that page no longer exists, the panel
    // itself takes them.
    void snack(const QString &text) { QuarvFeedback::showInfoSnack(m_page ? m_page.data() : this, text); }

    void clearBody() {
        // takeAt() hands the item over, so it is deleted here. The widget goes through
        // deleteLater() because this can run inside the click handler of a button in the body,
        // which must not be destroyed while its signal is being handled. The stretch at the end
        // has no widget, only an item.
        while (QLayoutItem *item = m_bodyColumn->takeAt(0)) {
            if (item->widget()) {
                item->widget()->deleteLater();
            }
            delete item;
        }
    }

    // Rebuilds the body and reconfigures the footer from the current state. Loading wins over an
    // error, and an error over the details, so exactly one of them is drawn. Widgets of an earlier
    // call are discarded, so no pointer to a card may be kept.
    void render() {
        clearBody();
        if (m_loading) {
            auto *spinner = new QProgressBar(m_body);
            spinner->setRange(0, 0);
            spinner->setTextVisible(false);
            m_bodyColumn->addWidget(spinner);
        } else if (!m_error.isEmpty()) {
            m_bodyColumn->addWidget(detalhesLine(m_error, m_body, u"color: #C62828;"_s));
        } else if (m_details) {
            if (!m_details->clientName.isEmpty()) {
                m_bodyColumn->addWidget(detalhesLine(m_details->clientName, m_body));
            }
            m_bodyColumn->addWidget(detalhesLine(CaixaRecebimentoComprovante::formatSummary(m_details->summary), m_body,
                                                 u"font-weight: 600;"_s));
            m_bodyColumn->addWidget(detalhesLine(u"Recebido: "_s + formatCaixaMoney(m_details->valorRecebido) +
                                                     u" · Pendente: "_s + formatCaixaMoney(m_details->valorPendente),
                                                 m_body));
            auto *divider = new QFrame(m_body);
            divider->setFrameShape(QFrame::HLine);
            m_bodyColumn->addWidget(divider);
            const QList<QJsonObject> parts = partes();
            if (parts.isEmpty()) {
                QLabel *none = detalhesLine(DetTexts::kNoParts, m_body);
                none->setAlignment(Qt::AlignCenter);
                m_bodyColumn->addWidget(none);
            }
            for (const QJsonObject &part : parts) {
                m_bodyColumn->addWidget(partCard(part));
            }
        }
        // Takes up the free height, so a short list stays at the top; clearBody() removes it with
        // the rest before the next drawing.
        m_bodyColumn->addStretch(1);
        // Uploading and reversing leave the cards in view and show only this thin bar, whereas
        // loading replaces the body with its own spinner.
        m_progress->setVisible(m_uploading || m_reversing);

        // The count decides the button: hidden for 0, the singular label for 1, the plural label
        // for 2 or more. reverseFromFooter() makes the same count again when pressed.
        const qsizetype reversible = partesEstornaveis(partes(), rights()).size();
        QuarvDialogPrimaryButton::Config reverse;
        reverse.label = reversible == 1 ? DetTexts::kReverseOne : DetTexts::kReverseMany;
        reverse.destructive = true;
        reverse.icon = QuarvGlyph::restore;
        // While a load or a reversal runs, the configuration carries no handler, so a press cannot
        // start a second one. The same holds for the refresh and report buttons below.
        if (!m_loading && !m_reversing) {
            reverse.onPressed = [this] { spawn(reverseFromFooter()); };
        }
        m_reverseButton->setConfig(reverse);
        m_reverseButton->setVisible(reversible > 0);
        QuarvDialogSecondaryButton::Config refresh;
        refresh.label = DetTexts::kRefresh;
        if (!m_loading && !m_reversing) {
            refresh.onPressed = [this] { spawn(load()); };
        }
        m_refreshButton->setConfig(refresh);
        QuarvDialogSecondaryButton::Config report;
        report.label = DetTexts::kReport;
        // The report is built from m_details, so it also needs a load that has succeeded at least
        // once.
        if (!m_loading && !m_reversing && m_details) {
            report.onPressed = [this] { spawn(openReport()); };
        }
        m_reportButton->setConfig(report);
    }

    // Builds the card of one payment. The click handlers copy the part or its proof, because the
    // list that render() passes from is a local copy that is gone by the time of the click.
    QWidget *partCard(const QJsonObject &part) {
        auto *card = new QFrame(m_body);
        card->setObjectName(u"detalhesParte"_s);
        // Limited to the object name, as QLabel is a QFrame too and the labels would otherwise get
        // the border as well.
        card->setStyleSheet(u"QFrame#detalhesParte { border: 1px solid #CBD5E1; border-radius: 12px; }"_s);
        auto *column = new QVBoxLayout(card);
        const QString label = jsonIsPresent(part.value(u"method"_s)) ? detalhesValueText(part.value(u"method"_s)) : u"-"_s;
        // A part without a usable number is titled with 0; upload() refuses such a part.
        const qint64 number = jsonInteger(part.value(u"parte"_s)).value_or(0);
        auto *title = new QHBoxLayout;
        title->addWidget(detalhesLine(u"Pagamento "_s + QString::number(number) + u" · "_s + label, card,
                                      u"font-weight: 700;"_s),
                         1);
        title->addWidget(detalhesLine(formatCaixaMoney(detalhesPartAmount(part)), card,
                                      u"font-weight: 700;"_s));
        column->addLayout(title);

        const QJsonValue paid = jsonFirstOf(part, {"paidAt", "dateTime"});
        const std::optional<QDateTime> paidAt =
            paid.isUndefined() ? std::nullopt : parseApiDateTime(detalhesValueText(paid));
        // These keys mark a part that records when it was entered, apart from when it was paid.
        // They decide below which label its date gets.
        const bool hasEventKeys = jsonIsPresent(part.value(u"createdAt"_s)) || jsonIsPresent(part.value(u"addedAt"_s)) ||
                                  jsonIsPresent(part.value(u"eventId"_s));
        // A `dateTime` standing in for `paidAt` counts as the day of receipt only when one of the
        // event keys is present. With `dateTime` alone, this line is left out and the date appears
        // as the added one instead.
        if (paidAt && (jsonIsPresent(part.value(u"paidAt"_s)) || hasEventKeys)) {
            column->addWidget(detalhesLine(u"Recebido em: "_s + paidAt->toLocalTime().toString(u"dd/MM/yyyy"_s), card));
        }
        std::optional<QDateTime> addedAt;
        // `addedAt` goes before `createdAt`, and the first one with text ends the search, even
        // when that text does not parse as a date.
        for (const char *key : {"addedAt", "createdAt"}) {
            const QString text = detalhesValueText(part.value(QLatin1String(key)));
            if (!text.isEmpty()) {
                addedAt = parseApiDateTime(text);
                break;
            }
        }
        // With none of the event keys, the payment date also serves as the added date: a part with
        // only `paidAt` shows both lines, the second with the time. A part with `dateTime` and
        // `eventId` shows only the received line.
        if (!addedAt && paidAt && !hasEventKeys) {
            addedAt = paidAt;
        }
        if (addedAt) {
            column->addWidget(
                detalhesLine(u"Adicionado em: "_s + addedAt->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s), card));
        }
        const bool forecast = jsonIsTrue(part.value(u"previsto"_s));
        QString note = detalhesValueText(part.value(u"statusNote"_s)).trimmed();
        // The service's own status note goes first; the fixed forecast text only fills in when
        // that note is blank.
        if (note.isEmpty() && forecast) {
            note = DetTexts::kForecast;
        }
        if (!note.isEmpty()) {
            column->addWidget(detalhesLine(note, card, u"font-style: italic;"_s));
        }
        const QString account = detalhesValueText(part.value(u"accountName"_s)).trimmed();
        if (!account.isEmpty()) {
            column->addWidget(detalhesLine(u"Enviado por: "_s + account, card));
        }
        const QString obs = detalhesValueText(part.value(u"note"_s)).trimmed();
        // The remark is held back for the parts isAbatimentoParte() picks out and for forecasts,
        // even when it has text.
        if (!obs.isEmpty() && !isAbatimentoParte(part) && !forecast) {
            column->addWidget(detalhesLine(u"Obs.: "_s + obs, card));
        }
        if (permiteComprovanteParte(part)) {
            const QJsonValue proof = part.value(u"comprovante"_s);
            // Anything but an object, a missing field included, means that no proof is stored, so
            // only attaching is offered. Otherwise the proof can be viewed, replaced or deleted.
            if (!proof.isObject()) {
                auto *attach = new QPushButton(DetTexts::kAttach, card);
                attach->setObjectName(u"detalhesAnexar"_s);
                // Only one upload runs at a time; upload() makes the same test at its start.
                attach->setEnabled(!m_uploading);
                connect(attach, &QPushButton::clicked, this, [this, part] { spawn(upload(part)); });
                column->addWidget(attach);
            } else {
                const QJsonObject stored = proof.toObject();
                const QString name = detalhesValueText(stored.value(u"name"_s));
                auto *row = new QHBoxLayout;
                QLabel *proofName = detalhesLine(name.isEmpty() ? DetTexts::kProof : name, card);
                // Limits a long file name to two lines plus 4 pixels: a line spacing of 16 gives
                // 36.
                proofName->setMaximumHeight(proofName->fontMetrics().lineSpacing() * 2 + 4);
                row->addWidget(proofName, 1);
                auto *view = new QPushButton(DetTexts::kViewProof, card);
                view->setObjectName(u"detalhesVerComprovante"_s);
                connect(view, &QPushButton::clicked, this, [this, stored] { spawn(openProof(stored)); });
                auto *replace = new QPushButton(DetTexts::kReplaceProof, card);
                replace->setObjectName(u"detalhesSubstituir"_s);
                replace->setEnabled(!m_uploading);
                // Replacing is the same upload as attaching, for the same part number; the stored
                // proof is not deleted first from here.
                connect(replace, &QPushButton::clicked, this, [this, part] { spawn(upload(part)); });
                auto *remove = new QPushButton(DetTexts::kDeleteProof, card);
                remove->setObjectName(u"detalhesExcluirComprovante"_s);
                connect(remove, &QPushButton::clicked, this, [this, stored] { spawn(deleteProof(stored)); });
                row->addWidget(view);
                row->addWidget(replace);
                row->addWidget(remove);
                column->addLayout(row);
            }
        }
        // The same rule is tested again in reversePart(), since the state can change between this
        // drawing and the click.
        if (partePodeEstornar(part, rights())) {
            auto *reverse = new QPushButton(DetTexts::kReverseThis, card);
            reverse->setObjectName(u"detalhesEstornarParte"_s);
            reverse->setMinimumHeight(44);
            connect(reverse, &QPushButton::clicked, this, [this, part] { spawn(reversePart(part)); });
            column->addWidget(reverse);
        }
        return card;
    }

    // Leads to reversePart() for one part: directly when a single part can be reversed, otherwise
    // through a menu. The list is counted again here, as it may differ from the one the button was
    // drawn with.
    QCoro::Task<> reverseFromFooter() {
        QPointer<RecebimentoDetalhesPanel> self(this);
        const QList<QJsonObject> reversible = partesEstornaveis(partes(), rights());
        if (reversible.isEmpty()) {
            co_return;
        }
        if (reversible.size() == 1) {
            auto reversing = reversePart(reversible.first());
            co_await std::move(reversing);
            co_return;
        }
        QList<QuarvActionMenuItem> items;
        for (const QJsonObject &part : reversible) {
            const QString method = detalhesValueText(part.value(u"method"_s));
            // The movement's id as text is the menu item's key, and the menu answers with it:
            // choosing the entry with key 42 returns "42", which the loop below compares with each
            // part's id.
            items.append({QString::number(caixaIdFromParte(part)),
                          (method.isEmpty() ? u"Recebimento"_s : method) + u" · "_s +
                              formatCaixaMoney(detalhesPartAmount(part)),
                          QuarvGlyph::restore, true});
        }
        QuarvActionMenuOptions options;
        options.icon = QuarvGlyph::restore;
        options.message = DetTexts::kChooseMessage;
        options.type = QuarvDialogType::danger;
        auto choosing = showQuarvActionMenu(this, std::move(items), DetTexts::kChooseTitle, options);
        const std::optional<QString> chosen = co_await std::move(choosing);
        if (!self || !chosen) {
            co_return;
        }
        // Searches the list the menu was made from, not m_details, which a reload may have
        // replaced while the menu was open. The first part with the chosen id is taken.
        for (const QJsonObject &part : reversible) {
            if (QString::number(caixaIdFromParte(part)) == *chosen) {
                auto reversing = reversePart(part);
                co_await std::move(reversing);
                co_return;
            }
        }
    }

    // The part is taken by value, because the card and the click handler it came from can be
    // destroyed by render() while this coroutine waits.
    QCoro::Task<> reversePart(QJsonObject part) {
        QPointer<RecebimentoDetalhesPanel> self(this);
        if (!partePodeEstornar(part, rights())) {
            co_return;
        }
        const qint64 movementId = caixaIdFromParte(part);
        const QString method = detalhesValueText(part.value(u"method"_s));
        const QString label = method.isEmpty() ? u"recebimento"_s : method;
        const double value = detalhesPartAmount(part);
        auto asking = askEstornoReason(this, DetTexts::reverseQuestion(label, formatCaixaMoney(value)));
        const std::optional<QString> reason = co_await std::move(asking);
        // Nothing has been changed up to here, so a cancelled question needs no cleanup.
        if (!self || !reason) {
            co_return;
        }
        // Set only once the reason is known, and drawn at once, so that the bar shows and the
        // footer loses its handlers before the request goes out.
        m_reversing = true;
        render();
        try {
            auto sending = m_source.estornarCashMovement(movementId, *reason);
            const std::optional<QJsonObject> answer = co_await std::move(sending);
            if (!self) {
                co_return;
            }
            // Only an answer whose `status` is exactly "ok" counts as reversed. No answer or
            // another status goes to caixaEstornoErrorMessage(), which words the message.
            if (answer && answer->value(u"status"_s).toString() == u"ok"_s) {
                // The sale can be paid again: a scan of its code asks the service anew.
                forgetConfirmedOrder(m_scope, m_args.saleNumber);
                // The callback is optional. It is called before the reload, so the caller learns
                // of the reversal even if the dialog is closed while the reload runs.
                if (m_args.onChanged) {
                    m_args.onChanged();
                }
                // Cleared before load(), whose drawings would otherwise still show the bar and
                // hold back the footer handlers.
                m_reversing = false;
                auto reloading = load();
                co_await std::move(reloading);
                if (!self) {
                    co_return;
                }
                // load() keeps its own failures, so the reversal is reported as done even when the
                // list could not be fetched again.
                snack(DetTexts::kReversed);
            } else {
                snack(caixaEstornoErrorMessage(answer));
            }
        } catch (...) {
            if (!self) {
                co_return;
            }
            snack(userFacingError(std::current_exception(), DetTexts::kReverseFailed));
        }
        // Needed for the failure paths, which get here with the flag still set; after a success it
        // only repeats the drawing.
        m_reversing = false;
        render();
    }

    QCoro::Task<> upload(QJsonObject part) {
        QPointer<RecebimentoDetalhesPanel> self(this);
        if (m_uploading) {
            co_return;
        }
        const qint64 number = jsonInteger(part.value(u"parte"_s)).value_or(0);
        const QJsonValue key = part.value(u"methodKey"_s);
        // A part without `methodKey` is sent as "transferencia".
        const QString method = jsonIsPresent(key) ? detalhesValueText(key) : u"transferencia"_s;
        // The upload is tied to the part by its number, so a part whose `parte` is missing or not
        // an integer (read as 0) ends here, before the file picker opens.
        if (number <= 0) {
            co_return;
        }
        // The shared pointer is held by the coroutine, so the picker stays alive until the user
        // has chosen.
        const std::shared_ptr<ArquivoPlataforma> picker = AppScope::root().share<ArquivoPlataforma>();
        auto picking = picker->escolherArquivo(this, DetTexts::kAttach, {u"pdf"_s, u"jpg"_s, u"jpeg"_s, u"png"_s});
        const std::optional<ArquivoEscolhido> picked = co_await std::move(picking);
        if (!self || !picked) {
            co_return;
        }
        // An empty file is refused here, before any request is made.
        if (picked->bytes.isEmpty()) {
            snack(DetTexts::kEmptyFile);
            co_return;
        }
        m_uploading = true;
        render();
        try {
            // "pix" is passed for each upload whatever the part's method is; that method goes
            // separately as the last argument, after the part number.
            auto sending = m_source.uploadOrderAttachment(picked->bytes, picked->nomeArquivo,
                                                          caixaComprovanteContentType(picked->nomeArquivo),
                                                          m_args.saleNumber, u"pix"_s, static_cast<int>(number), method);
            const std::optional<QJsonObject> stored = co_await std::move(sending);
            if (!self) {
                co_return;
            }
            if (stored) {
                // Cleared before the reload, since the cards that load() draws take the enabled
                // state of their attach and replace buttons from it.
                m_uploading = false;
                auto reloading = load();
                co_await std::move(reloading);
                if (!self) {
                    co_return;
                }
                snack(DetTexts::kAttached);
            } else {
                snack(DetTexts::kAttachFailed);
            }
        } catch (...) {
            if (!self) {
                co_return;
            }
            snack(DetTexts::kAttachFailed);
        }
        m_uploading = false;
        render();
    }

    // The service identifies the proof by its name and the sale number, so a proof without a name
    // ends here without a question.
    QCoro::Task<> deleteProof(QJsonObject proof) {
        QPointer<RecebimentoDetalhesPanel> self(this);
        const QString name = detalhesValueText(proof.value(u"name"_s));
        if (name.isEmpty()) {
            co_return;
        }
        QuarvConfirmActionOptions options;
        options.destructive = true;
        auto asking = showConfirmActionDialog(this, DetTexts::kDeleteTitle, DetTexts::kDeleteMessage,
                                              DetTexts::kDeleteProof, options);
        const bool confirmed = co_await std::move(asking);
        if (!self || !confirmed) {
            co_return;
        }
        // A refusal by the service and an exception both leave this false, so they share the one
        // failure message below.
        bool deleted = false;
        try {
            auto deleting = m_source.deleteOrderAttachment(name, m_args.saleNumber);
            deleted = co_await std::move(deleting);
        } catch (...) {
            deleted = false;
        }
        if (!self) {
            co_return;
        }
        if (!deleted) {
            snack(DetTexts::kDeleteFailed);
            co_return;
        }
        // Fetches the part again, so that its card is drawn from what the service now holds.
        auto reloading = load();
        co_await std::move(reloading);
        if (self) {
            snack(DetTexts::kDeleted);
        }
    }

    // The bytes decide how a proof opens: a PDF is written under a safe name
    // in a private folder and handed to the system, an image shows here,
    // anything else is neither written nor opened.
    QCoro::Task<> openProof(QJsonObject proof) {
        QPointer<RecebimentoDetalhesPanel> self(this);
        const QString name = detalhesValueText(proof.value(u"name"_s));
        if (name.isEmpty()) {
            co_return;
        }
        // The name only chooses between the two failure messages; how the proof opens depends on
        // the bytes further down.
        const bool namedImage = caixaComprovanteNameIsImage(name);
        std::optional<QByteArray> bytes;
        try {
            auto fetching =
                m_source.fetchOrderAttachmentImageBytes(name, detalhesValueText(proof.value(u"url"_s)), m_args.saleNumber);
            bytes = co_await std::move(fetching);
        } catch (...) {
            bytes.reset();
        }
        if (!self) {
            co_return;
        }
        // A failed request, a missing answer and an empty file all end here, so the kind is judged
        // only on real content.
        if (!bytes || bytes->isEmpty()) {
            snack(namedImage ? DetTexts::kImageFailed : DetTexts::kFileFetchFailed);
            co_return;
        }
        switch (caixaComprovanteKind(*bytes)) {
        case CaixaComprovanteKind::image: {
            auto showing = showComprovanteImage(this, name, *bytes);
            co_await std::move(showing);
            co_return;
        }
        case CaixaComprovanteKind::pdf: {
            bool opened = false;
            try {
                const QString folder = detalhesProofFolder();
                if (!folder.isEmpty()) {
                    // The file name is made from the sale number and the current time in
                    // milliseconds, not from the proof's stored name, so that name never becomes
                    // part of a path.
                    const QString path = QDir(folder).filePath(
                        caixaComprovantePdfFileName(m_args.saleNumber, Clock::current().nowMs()));
                    ArquivoPlataforma::gravar(path, *bytes, true);
                    // `opened` turns true only if the link opener accepts the file; a missing
                    // folder, a failed write or an exception leaves it false and leads to the one
                    // message below.
                    opened = AppScope::root().get<LinkOpener>().abrirUrl(QUrl::fromLocalFile(path));
                }
            } catch (...) {
                opened = false;
            }
            if (!opened) {
                snack(DetTexts::kFileOpenFailed);
            }
            co_return;
        }
        case CaixaComprovanteKind::unknown:
            snack(DetTexts::kFileOpenFailed);
            co_return;
        }
    }

    QCoro::Task<> openReport() {
        if (m_loading || !m_details) {
            co_return;
        }
        // The preview opens only if at least one part counts as received for the report; otherwise
        // a message says so, and no report without entries is made.
        bool any = false;
        for (const QJsonObject &part : m_details->partes) {
            any = any || parteRecebidaNoRelatorio(part);
        }
        if (!any) {
            snack(DetTexts::kNothingReceived);
            co_return;
        }
        // The input holds copies of the loaded values, so a later load() does not alter a report
        // that is already open.
        CaixaRecebimentoPagoPdfInput input;
        input.clientName = m_details->clientName;
        input.emitidoEm = QDateTime::currentDateTime();
        input.partes = m_details->partes;
        input.saleNumber = m_args.saleNumber;
        input.valorOriginal = m_details->valorOriginal;
        input.valorRecebido = m_details->valorRecebido;
        input.valorPendente = m_details->valorPendente;
        PdfPreviewScreen::Options options;
        options.title = u"Recebido - "_s + m_args.saleNumber;
        options.buildPdf = caixaRecebimentoPagoPdfLayout(std::move(input));
        auto opening = PdfPreviewScreen::open(this, std::move(options));
        co_await std::move(opening);
    }

    // The page can be destroyed before the panel; snack() tests this pointer for that reason.
    QPointer<QWidget> m_page;
    AppScope &m_scope;
    SalesLocalDataSource m_source;
    CaixaRecebimentoDetalhesArgs m_args;
    // True from the start, so the dialog opens with the spinner although load() runs only a moment
    // later.
    bool m_loading = true;
    bool m_uploading = false;
    bool m_reversing = false;
    QString m_error;
    // Empty until the first load succeeds, and replaced as a whole by each later one.
    std::optional<CashReceivableDetails> m_details;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyColumn = nullptr;
    QProgressBar *m_progress = nullptr;
    QuarvDialogPrimaryButton *m_reverseButton = nullptr;
    QuarvDialogSecondaryButton *m_refreshButton = nullptr;
    QuarvDialogSecondaryButton *m_reportButton = nullptr;
    QuarvDialogPrimaryButton *m_closeButton = nullptr;
};

}  // namespace

QCoro::Task<> showCaixaRecebimentoDetalhesDialog(QWidget *context, AppScope &scope, SalesLocalDataSource dataSource,
                                                 CaixaRecebimentoDetalhesArgs args) {
    // Read before `args` is moved into the panel; after the move the sale number could no longer
    // be relied on here.
    const QString title = DetTexts::title(args.saleNumber);
    auto *panel = new RecebimentoDetalhesPanel(context, scope, std::move(dataSource), std::move(args));
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::payment;
    config.title = title;
    config.icon = QuarvGlyph::receiptLong;
    config.maxWidth = 640;
    config.maxHeightFactor = 0.88;
    config.showClose = true;
    config.onClose = [panel] { closeQuarvDialog(panel); };
    config.content = panel;
    // Must be read from the finished panel, as its constructor creates the buttons.
    config.actions = panel->footer();
    auto showing = showQuarvFormDialog(context, std::move(config));
    // The load waits for the event loop, after the call that shows the dialog. With the panel as
    // context object, the timer does nothing if the panel is destroyed before it fires.
    QTimer::singleShot(0, panel, [panel] { spawn(panel->load()); });
    // The caller is held until the dialog closes; the load runs on its own and is not awaited
    // here.
    co_await std::move(showing);
}

}  // namespace qv
