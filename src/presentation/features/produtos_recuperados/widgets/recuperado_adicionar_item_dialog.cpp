/*
 * Asks for the amount and price of one recovered product and hands back a finished sale line, or
 * nothing when the dialog is closed without adding. The typed texts stay raw in the fields; each
 * change sends them all through the shared rules, which give the total, the multiplication line
 * and the stock summary. Enter and the add button lead to the same confirmation, which either
 * shows an error and keeps the dialog open or closes it with the line. The quantity and measure
 * fields exist only for products whose rules ask for them, so the code that reads them allows for
 * null.
 */
#include "presentation/features/produtos_recuperados/widgets/recuperado_adicionar_item_dialog.h"

#include "core/clock/clock.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qv {

namespace {

namespace rules = recuperado_adicionar;

// Runs while the base class is being built, before the dialog's own members exist. The buttons
// therefore get empty callbacks, and the constructor puts in the real ones later.
QuarvFormDialog::Config configAdicionar(const ProdutoRecuperado &produto) {
    QuarvFormCancelSaveOptions options;
    options.saveLabel = QStringLiteral("Adicionar");
    options.saveIcon = QuarvIcon(QuarvGlyph::shoppingCart);
    const QList<QWidget *> actions = quarvFormCancelSaveActions([] {}, [] {}, options);
    // Cancel comes first and save second. The names are how the constructor finds the two buttons
    // again, so they must match the ones it looks up.
    actions.at(0)->setObjectName(QStringLiteral("recuperadoAdicionarCancelar"));
    actions.at(1)->setObjectName(QStringLiteral("recuperadoAdicionarConfirmar"));
    return {.type = QuarvDialogType::info,
            .title = produto.nome,
            .content = new QWidget,
            .actions = actions,
            .icon = QuarvIcon(QuarvGlyph::shoppingCart),
            .maxWidth = 420,
            .fitContent = true};
}

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &objectName = {}) {
    auto *label = new QLabel(text, parent);
    // Product texts pass through here; as plain text, a name holding "<b>" is shown as written
    // instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!objectName.isEmpty()) {
        label->setObjectName(objectName);
    }
    return label;
}

// An outlined decimal field with its label above and its hint below.
QLineEdit *amountField(QVBoxLayout *layout, QWidget *parent, const rules::CampoTexto &texts, const QString &text,
                       const QString &objectName) {
    layout->addWidget(plainLabel(texts.rotulo, parent));
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    field->setAccessibleName(texts.rotulo);
    // Only a hint to on-screen keyboards, not a check: any text can still be typed or pasted, and
    // it is the rules that judge it.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(field);
    QLabel *hint = plainLabel(texts.dica, parent);
    hint->setStyleSheet(QStringLiteral("color: #616161; font-size: 11px;"));
    layout->addWidget(hint);
    return field;
}

}  // namespace

// The base class is initialised first, so the title is read from the product before the product is
// moved into its member. From the body on, only m_produto may be used.
RecuperadoAdicionarItemDialog::RecuperadoAdicionarItemDialog(rules::Moeda moeda, ProdutoRecuperado produto,
                                                             QWidget *thumb, QWidget *parent)
    : QuarvFormDialog(configAdicionar(produto), parent), m_moeda(std::move(moeda)), m_produto(std::move(produto)) {
    setObjectName(QStringLiteral("recuperadoAdicionarItemDialog"));
    const ProdutoRecuperadoMedida medida(m_produto);
    const rules::Campos iniciais = rules::camposIniciais(m_produto);

    QWidget *body = content();
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget(scroll);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    scroll->setWidget(form);
    outer->addWidget(scroll);

    if (thumb) {
        // The form becomes the picture's parent, so it is deleted with the dialog. Without a
        // picture the row is simply left out.
        thumb->setParent(form);
        layout->addWidget(thumb, 0, Qt::AlignHCenter);
    }
    // An empty note adds no label, so no blank coloured strip is left in the form. The origin line
    // below is handled the same way.
    if (const QString nota = rules::notaRevenda(m_produto); !nota.isEmpty()) {
        QLabel *label = plainLabel(nota, form, QStringLiteral("recuperadoAdicionarNotaRevenda"));
        label->setStyleSheet(QStringLiteral("background: #E0F2F1; color: #00695C; padding: 6px; border-radius: 6px;"));
        layout->addWidget(label);
    }
    // This line shows the suggested price and does not follow the typing; the editable price is a
    // separate field further down. A product without a suggestion shows zero here.
    layout->addWidget(plainLabel(medida.rotuloPrecoUnitario() + QStringLiteral(": ") +
                                     m_moeda(m_produto.precoSugerido.value_or(0)),
                                 form));
    if (const QString origem = rules::linhaOrigem(m_produto); !origem.isEmpty()) {
        layout->addWidget(plainLabel(origem, form, QStringLiteral("recuperadoAdicionarOrigem")));
    }
    // No texts from the rules means no such field for this product, and the pointer stays null.
    // The same goes for the measure.
    if (const std::optional<rules::CampoTexto> texts = rules::campoQuantidade(m_produto)) {
        m_quantidade = amountField(layout, form, *texts, iniciais.quantidade, QStringLiteral("recuperadoQuantidade"));
    }
    if (const std::optional<rules::CampoTexto> texts = rules::campoMedida(m_produto)) {
        m_medida = amountField(layout, form, *texts, iniciais.medida, QStringLiteral("recuperadoMedida"));
    }

    m_resumoCard = new QWidget(form);
    m_resumoCard->setObjectName(QStringLiteral("recuperadoResumoEstoque"));
    // Lets this plain widget paint the background from its style sheet. The selector by name keeps
    // the border off the labels inside.
    m_resumoCard->setAttribute(Qt::WA_StyledBackground);
    m_resumoCard->setStyleSheet(QStringLiteral(
        "#recuperadoResumoEstoque { background: #E3F2FD; border: 1px solid #90CAF9; border-radius: 8px; }"));
    auto *card = new QHBoxLayout(m_resumoCard);
    auto *icon = new QLabel(m_resumoCard);
    icon->setPixmap(QuarvIcon(QuarvGlyph::inventory).pixmap(18, QColor(0x1565C0)));
    card->addWidget(icon, 0, Qt::AlignTop);
    m_resumo = plainLabel(QString(), m_resumoCard, QStringLiteral("recuperadoResumoTexto"));
    card->addWidget(m_resumo, 1);
    layout->addWidget(m_resumoCard);

    layout->addWidget(plainLabel(medida.rotuloPrecoUnitario(), form));
    // Always created, unlike the two fields above, so the rest of the class uses it without a null
    // test.
    m_preco = new QLineEdit(iniciais.preco, form);
    m_preco->setObjectName(QStringLiteral("recuperadoPreco"));
    m_preco->setAccessibleName(medida.rotuloPrecoUnitario());
    m_preco->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(m_preco);

    auto *totalBox = new QWidget(form);
    auto *totalLayout = new QVBoxLayout(totalBox);
    totalLayout->setContentsMargins(0, 8, 0, 0);
    totalLayout->addWidget(plainLabel(QStringLiteral("Total da venda"), totalBox));
    m_total = plainLabel(QString(), totalBox, QStringLiteral("recuperadoTotal"));
    m_total->setStyleSheet(QStringLiteral("color: #2E7D32; font-size: 22px; font-weight: 700;"));
    totalLayout->addWidget(m_total);
    m_vezes = plainLabel(QString(), totalBox, QStringLiteral("recuperadoQuantidadeVezesPreco"));
    m_vezes->setStyleSheet(QStringLiteral("color: #616161; font-size: 11px;"));
    totalLayout->addWidget(m_vezes);
    layout->addWidget(totalBox);
    layout->addStretch(1);

    // Absent fields are skipped. A change in one field refreshes all the results, as the total
    // depends on the fields together.
    for (QLineEdit *field : {m_quantidade, m_medida, m_preco}) {
        if (field) {
            connect(field, &QLineEdit::textChanged, this, [this] { atualizar(); });
            connect(field, &QLineEdit::returnPressed, this, [this] { adicionar(); });
        }
    }
    // The callbacks are held by the buttons, so they reach the dialog through a guarded pointer
    // and do nothing once it is gone.
    const QPointer<RecuperadoAdicionarItemDialog> self(this);
    QuarvFormCancelSaveOptions options;
    options.saveLabel = QStringLiteral("Adicionar");
    options.saveIcon = QuarvIcon(QuarvGlyph::shoppingCart);
    // Replaces the empty callbacks given at construction. The label and icon are passed again with
    // the same values, so the save button looks as before.
    updateQuarvFormCancelSaveActions(
        {findChild<QWidget *>(QStringLiteral("recuperadoAdicionarCancelar")),
         findChild<QWidget *>(QStringLiteral("recuperadoAdicionarConfirmar"))},
        [self] {
            if (self) {
                closeQuarvDialog(self);
            }
        },
        [self] {
            if (self) {
                self->adicionar();
            }
        },
        options);
    // The first texts were set before the signals were connected, so the results are worked out
    // once here; otherwise they would stay blank until the first key.
    atualizar();
}

void RecuperadoAdicionarItemDialog::showEvent(QShowEvent *event) {
    QuarvFormDialog::showEvent(event);
    // Only the first showing moves the focus. A later one, as after the window was hidden, leaves
    // the cursor and the selection where the user had them.
    if (!m_focused) {
        m_focused = true;
        // The first field present from top to bottom. With its text selected, the first digit
        // typed replaces the suggested value instead of adding to it.
        QLineEdit *first = m_quantidade ? m_quantidade : (m_medida ? m_medida : m_preco);
        first->setFocus(Qt::OtherFocusReason);
        first->selectAll();
    }
}

rules::Campos RecuperadoAdicionarItemDialog::campos() const {
    // In the order quantity, measure, price. A field this product does not have reads as an empty
    // text.
    return {m_quantidade ? m_quantidade->text() : QString(), m_medida ? m_medida->text() : QString(),
            m_preco->text()};
}

// Works from the texts alone and keeps no earlier result, so it may be called at any time after
// the fields and labels exist.
void RecuperadoAdicionarItemDialog::atualizar() {
    const rules::Campos typed = campos();
    m_total->setText(m_moeda(rules::totalPrevisto(m_produto, typed)));
    const QString vezes = rules::linhaQuantidadeVezesPreco(m_produto, typed, m_moeda);
    m_vezes->setText(vezes);
    // Hidden when there is nothing to say, so an empty line or card takes up no room. Both come
    // back as soon as a change gives them a text.
    m_vezes->setVisible(!vezes.isEmpty());
    const QString resumo = rules::resumoEstoque(m_produto, typed);
    m_resumo->setText(resumo);
    m_resumoCard->setVisible(!resumo.isEmpty());
}

void RecuperadoAdicionarItemDialog::adicionar() {
    // Milliseconds scaled to microseconds: 1700000000123 becomes 1700000000123000, so the last
    // three digits are always zero. The 64-bit type is needed for a number of this size.
    const qint64 micros = Clock::current().now().toMSecsSinceEpoch() * 1000;
    std::variant<RecuperadoVendaLinha, QString> result = rules::confirmar(m_produto, campos(), micros);
    // A text in the result is the reason for refusal. The dialog stays open with everything typed,
    // so the user can correct it.
    if (const QString *erro = std::get_if<QString>(&result)) {
        QuarvFeedback::showInfoSnack(this, *erro);
        return;
    }
    // The line leaves as the dialog's result and is unpacked in show(). The cancel button closes
    // without a value.
    closeQuarvDialog(this, QVariant::fromValue(std::get<RecuperadoVendaLinha>(result)));
}

// Opens the dialog and waits for its end. The moved arguments belong to the dialog from then on,
// and the answer is empty unless a sale line was confirmed.
QCoro::Task<std::optional<RecuperadoVendaLinha>> RecuperadoAdicionarItemDialog::show(QWidget *context,
                                                                                     rules::Moeda moeda,
                                                                                     ProdutoRecuperado produto,
                                                                                     QWidget *thumb) {
    auto *dialog = new RecuperadoAdicionarItemDialog(std::move(moeda), std::move(produto), thumb);
    QuarvRouteOptions route;
    // A press outside the dialog closes it too, which adds nothing to the cart.
    route.barrierDismissible = true;
    route.useRootNavigator = false;
    auto showing = showQuarvDialogRoute(context, liftDialogAboveKeyboard(dialog), route);
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<RecuperadoVendaLinha>(result);
}

}  // namespace qv
