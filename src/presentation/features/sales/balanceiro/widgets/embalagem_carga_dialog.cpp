/*
 * Lets the operator choose a packaging item and a quantity for a load, and returns the choice as a
 * JSON record. perguntarEmbalagemCarga first asks whether there is packaging at all and goes on to
 * selecionarEmbalagemCarga on a yes; that one opens the form and awaits it. The form's salvar
 * passes its fields through embalagemRegistro, which checks them and builds the record the dialog
 * closes with. Callers must tell three outcomes apart: no value when nothing was chosen, an empty
 * object for a "no", and a filled record.
 */
#include "presentation/features/sales/balanceiro/widgets/embalagem_carga_dialog.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>

namespace qv {

namespace {

using EmbTexts = EmbalagemCargaTexts;

// The combo box and the lookup in embalagemRegistro both read ids through this function, so the
// two compare alike.
std::optional<qint64> embalagemItemId(const QJsonObject &item) { return jsonIdFromText(item.value(QLatin1String("id"))); }

}  // namespace

// Falls back to "Item " and the id when the name is absent or empty. The balance is rounded to a
// whole number: "Caixa" with 12.4 reads "Caixa (saldo 12)".
QString embalagemOpcaoRotulo(const QJsonObject &item) {
    const QJsonValue nome = item.value(QLatin1String("nome"));
    QString label = jsonIsPresent(nome) ? jsonTextForm(nome) : QString();
    if (label.isEmpty()) {
        label = QStringLiteral("Item ") + jsonTextForm(item.value(QLatin1String("id")));
    }
    const double saldo = parseJsonDouble(item.value(QLatin1String("_saldo")));
    return label + QStringLiteral(" (saldo ") + QString::number(std::llround(saldo)) + u')';
}

std::optional<QJsonObject> embalagemRegistro(const QList<QJsonObject> &itens, std::optional<qint64> itemId,
                                             const QString &quantidade) {
    // Read as every quantity field reads it, to the third decimal.
    const std::optional<double> qtd = readQuantity(quantidade, 3).value();
    // Written as a negated comparison, so that NaN is refused along with zero and negative
    // numbers.
    if (!itemId || !qtd || !(*qtd > 0)) {
        return std::nullopt;
    }
    // The name stays null when no item has the id or the item has no name; the record is still
    // returned. With a repeated id the first item decides.
    QJsonValue nome = QJsonValue::Null;
    for (const QJsonObject &item : itens) {
        if (embalagemItemId(item) == itemId) {
            const QJsonValue value = item.value(QLatin1String("nome"));
            if (jsonIsPresent(value)) {
                nome = jsonTextForm(value);
            }
            break;
        }
    }
    return QJsonObject{{QStringLiteral("embalagem_item_id"), *itemId},
                       {QStringLiteral("embalagem_nome"), nome},
                       {QStringLiteral("embalagem_qtd"), *qtd}};
}

EmbalagemCargaForm::EmbalagemCargaForm(QString assunto, QList<QJsonObject> itens,
                                       std::optional<qint64> itemIdInicial, std::optional<double> qtdInicial,
                                       QWidget *parent)
    : QWidget(parent), m_itens(std::move(itens)) {
    setObjectName(QStringLiteral("embalagemCargaForm"));
    setFixedWidth(360);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *subject = new QLabel(assunto, this);
    subject->setTextFormat(Qt::PlainText);
    subject->setWordWrap(true);
    column->addWidget(subject);
    column->addWidget(new QLabel(EmbTexts::embalagem, this));
    m_embalagem = new QComboBox(this);
    m_embalagem->setObjectName(QStringLiteral("embalagemItem"));
    m_embalagem->setAccessibleName(EmbTexts::embalagem);
    // Sizes the box by 20 characters instead of its longest label, so a long item name does not
    // push against the form's fixed 360 px.
    m_embalagem->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_embalagem->setMinimumContentsLength(20);
    for (const QJsonObject &item : m_itens) {
        const std::optional<qint64> id = embalagemItemId(item);
        // An item without a readable id is still listed, but with an invalid QVariant, which
        // salvar takes as no choice.
        m_embalagem->addItem(embalagemOpcaoRotulo(item), id ? QVariant(*id) : QVariant());
    }
    // findData gives -1 for an id that is not in the list, so the box then starts with nothing
    // selected, as it does without an initial id.
    m_embalagem->setCurrentIndex(itemIdInicial ? m_embalagem->findData(QVariant(*itemIdInicial)) : -1);
    column->addWidget(m_embalagem);
    column->addWidget(new QLabel(EmbTexts::quantidade, this));
    // No initial quantity shows 1; a given one is rounded to a whole number, so 2.4 shows 2.
    m_quantidade = new QLineEdit(QString::number(std::llround(qtdInicial.value_or(1.0))), this);
    m_quantidade->setObjectName(QStringLiteral("embalagemQuantidade"));
    m_quantidade->setAccessibleName(EmbTexts::quantidade);
    m_quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Limits typing to digits, dots and commas, but lets through texts such as "" or "1,,2";
    // whether it is a quantity is decided in embalagemRegistro.
    m_quantidade->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), m_quantidade));
    column->addWidget(m_quantidade);
    connect(m_quantidade, &QLineEdit::returnPressed, this, [this] { salvar(); });
}

// Closes the dialog in both cases: with the record when the fields are valid, otherwise with a
// message and no value, which the caller receives as nullopt.
void EmbalagemCargaForm::salvar() {
    const QVariant data = m_embalagem->currentData();
    const std::optional<qint64> itemId = data.isValid() ? std::optional<qint64>(data.toLongLong()) : std::nullopt;
    const std::optional<QJsonObject> registro = embalagemRegistro(m_itens, itemId, m_quantidade->text());
    if (!registro) {
        QuarvFeedback::showErrorSnack(this, EmbTexts::informe);
        closeQuarvDialog(this);
        return;
    }
    closeQuarvDialog(this, QVariant(*registro));
}

QCoro::Task<std::optional<QJsonObject>> selecionarEmbalagemCarga(QWidget *context, QString assunto,
                                                                 QList<QJsonObject> itens,
                                                                 std::optional<qint64> itemIdInicial,
                                                                 std::optional<double> qtdInicial) {
    // Checked before itens is moved into the form; with nothing to choose from, the message
    // replaces the dialog.
    if (itens.isEmpty()) {
        QuarvFeedback::showErrorSnack(context, EmbTexts::semSaldo);
        co_return std::nullopt;
    }
    auto *form = new EmbalagemCargaForm(std::move(assunto), std::move(itens), itemIdInicial, qtdInicial);
    const QPointer<EmbalagemCargaForm> held(form);
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::balanceiro;
    config.title = EmbTexts::titulo;
    config.content = form;
    config.actions = quarvFormCancelSaveActions(
        [held] {
            if (held) {
                closeQuarvDialog(held);
            }
        },
        [held] {
            if (held) {
                held->salvar();
            }
        });
    config.maxWidth = 420;
    config.fitContent = true;
    QuarvRouteOptions options;
    // A click beside the dialog closes it and, like cancelling, brings back no record.
    options.barrierDismissible = true;
    options.useRootNavigator = true;
    auto showing = showQuarvFormDialog(context, std::move(config), {.route = options});
    const std::optional<QVariant> result = co_await std::move(showing);
    // Covers both a missing result and a close without a value.
    if (!result || !result->canConvert<QJsonObject>()) {
        co_return std::nullopt;
    }
    co_return result->toJsonObject();
}

QCoro::Task<std::optional<QJsonObject>> perguntarEmbalagemCarga(QWidget *context, QList<QJsonObject> itens) {
    // The context may be destroyed while the question is open, and it is needed again as the
    // parent of the second dialog.
    const QPointer<QWidget> alive(context);
    QuarvConfirmActionOptions options;
    options.cancelLabel = QStringLiteral("Não");
    auto asking = showConfirmActionDialog(context, EmbTexts::titulo, EmbTexts::pergunta, QStringLiteral("Sim"), options);
    const bool sim = co_await std::move(asking);
    if (!alive) {
        co_return std::nullopt;
    }
    if (!sim) {
        // An empty object means the question was answered with no packaging, unlike nullopt, which
        // means it was left undecided.
        co_return QJsonObject{};
    }
    auto choosing = selecionarEmbalagemCarga(alive, EmbTexts::cargaInteira, std::move(itens));
    co_return co_await std::move(choosing);
}

}  // namespace qv
