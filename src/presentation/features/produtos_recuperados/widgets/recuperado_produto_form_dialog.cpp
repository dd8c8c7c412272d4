/*
 * Builds the form for a recovered product and runs its saving, picture choice and stock entry as
 * coroutines inside dialogs. Input events change a few members (unit, origin material, chosen
 * picture), then rebuild() shows the matching rows and values() gathers the members and raw field
 * texts for checking and sending. The saving flag is shared by the product save and the stock
 * entry, so one blocks the other. After a wait, the coroutines check a QPointer before touching
 * the form again, because the dialog may have been destroyed meanwhile. The value a dialog closes
 * with carries the outcome back to the opener.
 */
#include "presentation/features/produtos_recuperados/widgets/recuperado_produto_form_dialog.h"

#include "core/async/spawn.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/state/origem_material_search_rules.h"
#include "presentation/features/produtos_recuperados/state/recuperados_catalogo_rules.h"
#include "presentation/features/produtos_recuperados/widgets/recuperados_catalogo_grid.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/quarv_form_saving_actions.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/images/decoded_image.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr std::chrono::seconds kFormMessage{4};
constexpr int kFormPreviewHeight = 120;
// Passed to the decoders as the size limit, while the label shows the result at the height above:
// an image decoded as 480 x 320 is scaled to 180 x 120.
constexpr int kFormPreviewMaxPx = 480;

// A stored price or weight as the form opens with it, so that it reads back
// the same: "4,90", "2,5".
QString precoText(std::optional<double> value) { return value ? unitPriceEditText(*value, 2) : QString(); }
// An absent weight opens as an empty field, not as a zero.
QString pesoText(std::optional<double> value) {
    return value ? decimalEditText(*value, 3, QuantityDecimals::fixed) : QString();
}

// Reads the stock out of the service's answer, which may hold it as text or as a number. Text such
// as "7,5" passes through unchanged, a number is formatted with at most three decimals, and a
// missing or null value becomes "-", so the entry's message can still be shown.
QString estoqueText(const QJsonObject &answer) {
    const QJsonValue value = answer.value(QStringLiteral("estoque_proprio"));
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return quantityText(value.toDouble(), 3, QuantityDecimals::upTo);
    }
    return QStringLiteral("-");
}

}  // namespace

// Fills the widgets first, connects their signals afterwards and ends with rebuild() and
// showPreview(). The order matters: rebuild() touches nearly every widget, so a setChecked() that
// reached it halfway through would meet null pointers. The product is read from m_config because
// the config parameter has already been moved from.
RecuperadoProdutoForm::RecuperadoProdutoForm(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    const std::optional<ProdutoRecuperado> &edit = m_config.edit;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    body->setMinimumWidth(440);
    auto *form = new QFormLayout(body);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    // A stored code that is missing or only spaces falls back to the preview code. The "gerado ao
    // salvar" suffix depends on whether a product is being edited, not on which code was picked.
    const QString codigo = edit && !edit->codigo.value_or(QString()).trimmed().isEmpty()
                               ? edit->codigo->trimmed()
                               : m_config.codigoPreview;
    m_codigo = new QLabel(edit ? codigo : codigo + QStringLiteral(" (gerado ao salvar)"), body);
    form->addRow(QStringLiteral("Código"), m_codigo);
    m_nome = new QLineEdit(edit ? edit->nome : QString(), body);
    form->addRow(QStringLiteral("Nome *"), m_nome);
    m_descricao = new QPlainTextEdit(edit ? edit->descricao.value_or(QString()) : QString(), body);
    // Room for two lines of text plus 16 pixels: with a line spacing of 17 the field is 17 * 2 +
    // 16 = 50 pixels high.
    m_descricao->setFixedHeight(QFontMetrics(font()).lineSpacing() * 2 + 16);
    // Tab moves on to the next field instead of typing a tab character into the description.
    m_descricao->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Descrição"), m_descricao);
    m_revenda = new QCheckBox(QStringLiteral("Item para revenda (estoque próprio)"), body);
    m_revenda->setChecked(edit && edit->isRevenda());
    m_revenda->setToolTip(
        QStringLiteral("Big bags e similares comprados para revenda, sem abater recicláveis."));
    form->addRow(m_revenda);
    auto *revendaHint =
        new QLabel(QStringLiteral("Big bags e similares comprados para revenda, sem abater recicláveis."), body);
    revendaHint->setWordWrap(true);
    form->addRow(revendaHint);

    // The origin has to be known before the search field is created, since the field takes it as
    // its initial choice.
    if (edit) {
        m_materialId = edit->materialOrigemId;
        const QString nome = edit->materialOrigemNome.value_or(QString()).trimmed();
        m_materialNome = nome;
    }
    // The origin material: the service's material search; its choice is the
    // form's origin material, its clear button drops it.
    const QPointer<RecuperadoProdutoForm> self(this);
    // Without a controller the lookup stays an empty function.
    OrigemMaterialSearchField::Lookup lookup;
    if (m_config.controller) {
        lookup = OrigemMaterialSearchField::serviceLookup(m_config.controller->client());
    }
    m_material = new OrigemMaterialSearchField(
        std::move(lookup), m_materialId,
        m_materialId ? std::optional<QString>(m_materialNome) : std::nullopt,
        [self](const std::optional<MaterialItem> &material) {
            if (!self) {
                return;
            }
            // A material that yields no choosable id counts as no choice. The name follows the id,
            // so this callback never leaves a name behind for a material that was not accepted.
            self->m_materialId = material ? origemMaterialChoosableId(*material) : std::nullopt;
            self->m_materialNome = self->m_materialId ? material->name.trimmed() : QString();
        },
        body);
    form->addRow(m_material);
    m_precoCompraLabel = new QLabel(QStringLiteral("Preço de compra *"), body);
    m_precoCompra = new QLineEdit(edit ? precoText(edit->precoCompra) : QString(), body);
    form->addRow(m_precoCompraLabel, m_precoCompra);
    m_precoVendaLabel = new QLabel(body);
    m_precoVenda = new QLineEdit(edit ? precoText(edit->precoSugerido) : QString(), body);
    form->addRow(m_precoVendaLabel, m_precoVenda);
    m_estoqueLabel = new QLabel(body);
    m_estoqueInicial = new QLineEdit(body);
    form->addRow(m_estoqueLabel, m_estoqueInicial);
    m_pesoLabel = new QLabel(QStringLiteral("Peso padrão (kg)"), body);
    m_pesoPadrao = new QLineEdit(edit ? pesoText(edit->pesoPadrao) : QString(), body);
    form->addRow(m_pesoLabel, m_pesoPadrao);

    // The unit code and the by-unit flag live in members, and the buttons and lists below merely
    // mirror them through rebuild(). A new product starts as "UN", sold by unit.
    m_unidadeCodigo = edit ? normalizarUnidadeRecuperado(edit->unidadeMedida) : QStringLiteral("UN");
    m_porUnidade = !edit || !edit->isPorMedidaContinua();

    m_medidaBox = new QWidget(body);
    auto *medida = new QVBoxLayout(m_medidaBox);
    medida->setContentsMargins(0, 0, 0, 0);
    medida->addWidget(new QLabel(QStringLiteral("Como este item será vendido?"), m_medidaBox));
    auto *choices = new QHBoxLayout;
    const AppColors &colors = AppColors::current();
    m_unidades = new QPushButton(QuarvIcon(QuarvGlyph::inventory).toQIcon(18, colors.primary),
                                 QStringLiteral("Unidades"), m_medidaBox);
    m_continua = new QPushButton(QuarvIcon(QuarvGlyph::scale).toQIcon(18, colors.primary),
                                 QStringLiteral("Kg ou litros"), m_medidaBox);
    for (QPushButton *choice : {m_unidades, m_continua}) {
        choice->setCheckable(true);
        // Auto-exclusive works among buttons with the same parent, so both choices have to stay
        // children of m_medidaBox.
        choice->setAutoExclusive(true);
        choices->addWidget(choice);
    }
    medida->addLayout(choices);
    form->addRow(m_medidaBox);
    m_medidaContinuaLabel = new QLabel(QStringLiteral("Medida contínua"), body);
    m_medidaContinua = new QComboBox(body);
    // The second argument is the code that the activated handler reads back. The order counts too:
    // rebuild() selects index 1 for "L" and index 0 otherwise.
    m_medidaContinua->addItem(QStringLiteral("KG — Quilograma"), QStringLiteral("KG"));
    m_medidaContinua->addItem(QStringLiteral("L — Litro"), QStringLiteral("L"));
    form->addRow(m_medidaContinuaLabel, m_medidaContinua);
    m_unidadeLabel = new QLabel(QStringLiteral("Unidade de medida"), body);
    m_unidade = new QComboBox(body);
    m_unidade->addItem(QStringLiteral("UN — Unidade"), QStringLiteral("UN"));
    m_unidade->addItem(QStringLiteral("KG — Quilograma"), QStringLiteral("KG"));
    form->addRow(m_unidadeLabel, m_unidade);
    m_exigirCliente = new QCheckBox(QStringLiteral("Exigir cliente"), body);
    m_exigirCliente->setChecked(edit && edit->exigirCliente);
    form->addRow(m_exigirCliente);
    m_ativo = new QCheckBox(QStringLiteral("Ativo"), body);
    m_ativo->setChecked(!edit || edit->ativo);
    form->addRow(m_ativo);
    m_preview = new QLabel(body);
    m_preview->setFixedHeight(kFormPreviewHeight);
    m_preview->setAlignment(Qt::AlignCenter);
    form->addRow(m_preview);
    m_imagem = new QPushButton(QuarvIcon(QuarvGlyph::image).toQIcon(18, colors.primary),
                               QStringLiteral("Adicionar imagem"), body);
    m_imagem->setVisible(m_config.canImagem);
    form->addRow(m_imagem);
    m_imagemUrl = edit ? edit->imagemUrl.value_or(QString()) : QString();

    // toggled also fires when code changes the box, so a programmatic switch behaves like a click.
    // Turning resale on drops the origin material, and turning it off again does not bring it
    // back. rebuild() never sets this box, so the handler cannot call itself.
    connect(m_revenda, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            setMaterialOrigem(std::nullopt, QString());
        }
        rebuild();
    });
    // clicked comes from the user and not from setChecked(), so rebuild() can set both buttons
    // without re-entering these handlers. The two lists use activated for the same reason, as
    // setCurrentIndex() does not emit it.
    connect(m_unidades, &QPushButton::clicked, this, [this] {
        m_porUnidade = true;
        m_unidadeCodigo = QStringLiteral("UN");
        rebuild();
    });
    connect(m_continua, &QPushButton::clicked, this, [this] {
        m_porUnidade = false;
        // Choosing the continuous measure starts at "KG", even if "L" was selected earlier; litres
        // must then be picked again in the list.
        m_unidadeCodigo = QStringLiteral("KG");
        rebuild();
    });
    connect(m_medidaContinua, &QComboBox::activated, this, [this](int at) {
        m_unidadeCodigo = m_medidaContinua->itemData(at).toString();
        rebuild();
    });
    connect(m_unidade, &QComboBox::activated, this, [this](int at) {
        m_unidadeCodigo = m_unidade->itemData(at).toString();
        rebuild();
    });
    connect(m_imagem, &QPushButton::clicked, this, [this] { spawn(escolherImagem()); });
    // Also gives the sale price and initial stock labels their first text, since they were created
    // empty.
    rebuild();
    showPreview();
}

// Works through the search field so that its text and the form's members agree. No id, zero and
// negative ids all mean no origin. For a valid id the members are not written here: the field's
// callback stores them once select() reports the choice.
void RecuperadoProdutoForm::setMaterialOrigem(std::optional<qint64> id, const QString &nome) {
    if (!id || *id <= 0) {
        // The field is cleared when it holds a choice or merely some typed text. The members are
        // reset below in either case, so the result does not depend on the callback having run.
        if (m_material->materialOrigemId() || !m_material->text().isEmpty()) {
            m_material->clearChoice();  // tells the form of none
        }
        m_materialId.reset();
        m_materialNome.clear();
        return;
    }
    MaterialItem material;
    material.id = QString::number(*id);
    material.name = nome.trimmed();
    m_material->select(material);  // tells the form of the choice
}

// Looks at the stored product, not at the resale box on screen: ticking the box on a recyclable
// product does not offer a stock entry before that change has been saved.
bool RecuperadoProdutoForm::hasEntradaEstoque() const {
    return m_config.edit && m_config.edit->isRevenda() && m_config.canEntradaEstoque;
}

// Brings visibility, selections and labels in line with the members and the resale box. Rows are
// hidden, not emptied, so typed text survives switching back and forth, and values() still reads
// the hidden fields. Call it after changing m_porUnidade, m_unidadeCodigo or m_escolhida.
void RecuperadoProdutoForm::rebuild() {
    const bool revenda = m_revenda->isChecked();
    const bool novo = !m_config.edit;
    m_material->setVisible(!revenda);
    m_precoCompraLabel->setVisible(revenda);
    m_precoCompra->setVisible(revenda);
    // Initial stock applies to a new resale product; an existing one gets its stock through the
    // entry dialog instead.
    m_estoqueLabel->setVisible(revenda && novo);
    m_estoqueInicial->setVisible(revenda && novo);
    m_pesoLabel->setVisible(!revenda);
    m_pesoPadrao->setVisible(!revenda);
    m_medidaBox->setVisible(revenda);
    m_medidaContinuaLabel->setVisible(revenda && !m_porUnidade);
    m_medidaContinua->setVisible(revenda && !m_porUnidade);
    m_unidadeLabel->setVisible(!revenda);
    m_unidade->setVisible(!revenda);
    m_unidades->setChecked(m_porUnidade);
    m_continua->setChecked(!m_porUnidade);
    m_medidaContinua->setCurrentIndex(m_unidadeCodigo == u"L" ? 1 : 0);
    // findData() answers -1 for a code this list does not have; max() turns that into 0, so the
    // list shows its first item rather than a blank.
    m_unidade->setCurrentIndex(std::max(0, m_unidade->findData(m_unidadeCodigo)));
    const RecuperadoProdutoFormValues current = values();
    m_precoVendaLabel->setText(recuperadoPrecoVendaLabel(current));
    m_estoqueLabel->setText(recuperadoEstoqueInicialLabel(current));
    m_imagem->setText(m_escolhida ? QStringLiteral("Imagem selecionada") : QStringLiteral("Adicionar imagem"));
}

// A snapshot with the texts exactly as typed: trimming and parsing are left to the rules that
// receive it. For an edited product it also carries the weight it was opened with, next to the
// weight field's current text. The picture is not part of it, because save() uploads that
// separately.
RecuperadoProdutoFormValues RecuperadoProdutoForm::values() const {
    RecuperadoProdutoFormValues values;
    if (m_config.edit) {
        values.id = m_config.edit->id;
        values.codigo = m_config.edit->codigo.value_or(QString());
        values.pesoPadraoAberto = m_config.edit->pesoPadrao;
    }
    values.nome = m_nome->text();
    values.descricao = m_descricao->toPlainText();
    values.precoVenda = m_precoVenda->text();
    values.precoCompra = m_precoCompra->text();
    values.estoqueInicial = m_estoqueInicial->text();
    values.pesoPadrao = m_pesoPadrao->text();
    values.unidade = m_unidadeCodigo;
    values.porUnidade = m_porUnidade;
    values.revenda = m_revenda->isChecked();
    values.exigirCliente = m_exigirCliente->isChecked();
    values.ativo = m_ativo->isChecked();
    values.materialOrigemId = m_materialId;
    values.materialOrigemNome = m_materialNome;
    return values;
}

// The single place that changes the saving flag. Setting the flag directly would skip the signal,
// and buttons that listen to it would keep their old state. Each path that sets it to true must
// set it back while the form still exists.
void RecuperadoProdutoForm::setSaving(bool saving) {
    m_saving = saving;
    m_imagem->setEnabled(!saving);
    emit savingChanged(saving);
}

// Does nothing while another save or stock entry is running, or without a controller. The values
// are taken before the first wait, so the body that is sent matches the form at the moment of the
// call.
QCoro::Task<> RecuperadoProdutoForm::save() {
    if (m_saving || !m_config.controller) {
        co_return;
    }
    const RecuperadoProdutoUpsert upsert = recuperadoProdutoUpsertBody(values());
    if (!upsert.ok()) {
        QuarvFeedback::showErrorSnack(this, upsert.error, kFormMessage);
        co_return;
    }
    setSaving(true);
    const QPointer<RecuperadoProdutoForm> alive(this);
    ProdutosRecuperadosController *controller = m_config.controller;
    auto storing = controller->upsertProduto(upsert.body);
    const std::optional<qint64> id = co_await std::move(storing);
    // The form may have been destroyed during the wait. Nothing of this object may be touched
    // then, not even the saving flag.
    if (!alive) {
        co_return;
    }
    if (!id) {
        // Declined, refused or lost: nothing else is sent, everything typed stays.
        setSaving(false);
        QuarvFeedback::showErrorSnack(this, RecuperadoProdutoFormTexts::falhaSalvar, kFormMessage);
        co_return;
    }
    // Runs after the product was stored, because the upload needs the id from that answer.
    if (m_escolhida && m_config.canImagem) {
        const RecuperadoImagemSelecao &picture = *m_escolhida;
        const QString nome = m_nome->text().trimmed();
        SalesLocalDataSource::ProdutoRecuperadoImagemUpload upload;
        upload.productId = *id;
        // A blank name gives the category "geral", the same fallback escolherImagem() uses as its
        // search term. The title falls back to the name when the picture has none.
        upload.category = nome.isEmpty() ? QStringLiteral("geral") : nome;
        upload.source = picture.source;
        upload.sourceId = picture.remoteId.value_or(QString());
        upload.sourceUrl = picture.url.value_or(QString());
        upload.title = picture.title ? *picture.title : nome;
        upload.licence = picture.license.value_or(QString());
        upload.bytes = picture.bytes.value_or(QByteArray());
        upload.fileName = picture.fileName.value_or(QString());
        upload.contentType = picture.mimeType.value_or(QString());
        auto sending = controller->uploadImagem(std::move(upload));
        const std::optional<QJsonObject> sent = co_await std::move(sending);
        if (!alive) {
            co_return;
        }
        // The product is already stored at this point, so a failed picture shows its message and
        // the dialog still closes with true.
        if (!sent) {
            QuarvFeedback::showErrorSnack(this, RecuperadoProdutoFormTexts::falhaImagem, kFormMessage);
        }
    }
    setSaving(false);
    closeQuarvDialog(this, QVariant(true));
}

// Answers the text to show once the entry is registered, and nothing in the other cases, which
// tells the entry dialog to stay open. Messages appear over the feedback widget, so that they
// belong to the entry dialog and not to the form behind it.
QCoro::Task<std::optional<QString>> RecuperadoProdutoForm::registrarEntrada(QString quantidade, QString preco,
                                                                            QWidget *feedback) {
    const std::optional<RecuperadoEntradaEstoque> entrada = lerEntradaEstoqueRecuperado(quantidade, preco);
    if (!entrada) {
        QuarvFeedback::showErrorSnack(feedback, RecuperadoProdutoFormTexts::entradaInvalida, kFormMessage);
        co_return std::nullopt;
    }
    if (m_saving || !m_config.controller || !m_config.edit) {
        co_return std::nullopt;
    }
    const QString key = m_chave.chavePara(*entrada);
    setSaving(true);
    const QPointer<RecuperadoProdutoForm> alive(this);
    // The entry dialog can close while the form lives on, so the two are watched separately. A
    // failure that arrives after the entry dialog has gone is shown over the form.
    const QPointer<QWidget> shown(feedback);
    auto registering = m_config.controller->registrarEntradaEstoqueRevenda(m_config.edit->id, entrada->precoCompra(),
                                                                           entrada->quantidade, key);
    const std::optional<QJsonObject> answer = co_await std::move(registering);
    if (!alive) {
        co_return std::nullopt;
    }
    setSaving(false);
    if (!answer) {
        // The key stays: a retry of the same entry is the same entry.
        QuarvFeedback::showErrorSnack(shown ? shown.data() : this, RecuperadoProdutoFormTexts::falhaEntrada, kFormMessage);
        co_return std::nullopt;
    }
    // Reached only with an answer in hand; it marks the pending key as answered. The failure path
    // above must not call it, or a retry would lose its key.
    m_chave.respondida();
    co_return QStringLiteral("Entrada registrada. Estoque: ") + estoqueText(*answer);
}

// Opens a second dialog over the form, waits for it and passes its text on. The purchase price is
// prefilled from the stored product, not from what is currently typed in the form.
QCoro::Task<> RecuperadoProdutoForm::entradaEstoque() {
    if (!hasEntradaEstoque() || m_saving) {
        co_return;
    }
    auto *content = new QWidget;
    auto *layout = new QFormLayout(content);
    layout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    auto *quantidade = new QLineEdit(content);
    quantidade->setObjectName(QStringLiteral("quantidade"));
    auto *preco = new QLineEdit(precoText(m_config.edit->precoCompra), content);
    preco->setObjectName(QStringLiteral("precoCompra"));
    layout->addRow(QStringLiteral("Quantidade *"), quantidade);
    layout->addRow(QStringLiteral("Preço de compra *"), preco);
    const QPointer<RecuperadoProdutoForm> form(this);
    const QPointer<QWidget> held(content);
    // Shared because the save action needs the button list to switch the buttons' state, while the
    // list is created later from that same action. The action captures the still empty list, which
    // is filled before the dialog opens.
    auto actions = std::make_shared<QList<QWidget *>>();
    std::function<void()> onCancel = [held] {
        if (held) {
            closeQuarvDialog(held);
        }
    };
    auto onSave = std::make_shared<std::function<void()>>();
    QuarvFormCancelSaveOptions buttons;
    buttons.saveLabel = QStringLiteral("Registrar");
    // The buttons hold the save action; the action reaches itself through a
    // weak pointer, so the two are freed with the dialog instead of keeping
    // each other alive.
    const std::weak_ptr<std::function<void()>> saveItself = onSave;
    *onSave = [form, held, quantidade, preco, actions, onCancel, saveItself, buttons]() mutable {
        // Locking gives this click its own strong reference, which is then handed to the
        // coroutine, so the action stays alive while the call runs even if the buttons are
        // destroyed.
        const std::shared_ptr<std::function<void()>> onSave = saveItself.lock();
        if (!form || !held || !onSave) {
            return;
        }
        // The lambda captures nothing and takes its state as parameters on purpose. Parameters are
        // copied into the coroutine's frame, whereas captures would belong to the temporary lambda
        // object, which is gone after this statement while the coroutine may still be waiting.
        spawn([](QPointer<RecuperadoProdutoForm> f, QPointer<QWidget> h, QString q, QString p,
                 std::shared_ptr<QList<QWidget *>> acts, std::function<void()> cancel,
                 std::shared_ptr<std::function<void()>> save, QuarvFormCancelSaveOptions opts) -> QCoro::Task<> {
            opts.saving = true;
            updateQuarvFormCancelSaveActions(*acts, cancel, *save, opts);
            auto sending = f->registrarEntrada(q, p, h);
            const std::optional<QString> done = co_await std::move(sending);
            // Checks the entry dialog's content rather than the form, since only the dialog is
            // used from here on. Without a result the buttons come back and the typed quantity and
            // price remain for another try.
            if (!h) {
                co_return;
            }
            opts.saving = false;
            updateQuarvFormCancelSaveActions(*acts, cancel, *save, opts);
            if (done) {
                closeQuarvDialog(h, QVariant(*done));
            }
        }(form, held, quantidade->text(), preco->text(), actions, onCancel, onSave, buttons));
    };
    *actions = quarvFormCancelSaveActions(onCancel, [onSave] { (*onSave)(); }, buttons);
    QuarvFormDialog::Config dialog;
    dialog.title = QStringLiteral("Entrada de estoque");
    dialog.icon = QuarvIcon(QuarvGlyph::inventory);
    dialog.content = content;
    dialog.actions = *actions;
    dialog.fitContent = true;
    dialog.maxWidth = 420;
    auto showing = showQuarvFormDialog(form.data(), std::move(dialog));
    const std::optional<QVariant> closed = co_await std::move(showing);
    if (!form) {
        co_return;
    }
    // Cancelling yields no text, and the product form stays open. After a registered entry the
    // form closes too, with the entry's text and without sending its own fields.
    const std::optional<QString> registered = quarvValueAs<QString>(closed);
    if (registered) {
        closeQuarvDialog(this, QVariant(*registered));
    }
}

// Uses the configured picker when there is one, otherwise the origin sheet. The trimmed product
// name is the search term, or "geral" when it is blank.
QCoro::Task<> RecuperadoProdutoForm::escolherImagem() {
    const QString nome = m_nome->text().trimmed();
    const QString termo = nome.isEmpty() ? QStringLiteral("geral") : nome;
    const QPointer<RecuperadoProdutoForm> alive(this);
    std::optional<RecuperadoImagemSelecao> chosen;
    if (m_config.picker) {
        auto picking = m_config.picker(this, termo);
        chosen = co_await std::move(picking);
    } else {
        ProdutosRecuperadosController *controller = m_config.controller;
        RecuperadoImagemBuscas buscas;
        if (controller) {
            // The searches are handed to the sheet and may be called later, so they watch the
            // controller and answer an empty list once it is gone.
            const QPointer<ProdutosRecuperadosController> held(controller);
            buscas.openverse = [held](QString q) -> QCoro::Task<QList<QJsonObject>> {
                if (!held) {
                    co_return {};
                }
                co_return co_await held->searchOpenverse(std::move(q));
            };
            buscas.wikimedia = [held](QString q) -> QCoro::Task<QList<QJsonObject>> {
                if (!held) {
                    co_return {};
                }
                co_return co_await held->searchWikimedia(std::move(q));
            };
        }
        auto picking = showRecuperadoImagemOrigemSheet(alive.data(), termo, std::move(buscas));
        chosen = co_await std::move(picking);
    }
    // Closing the picker without a choice leaves the earlier picture and preview untouched.
    if (!alive || !chosen) {
        co_return;
    }
    m_escolhida = std::move(chosen);
    // This address serves the preview alone. If the choice has neither bytes nor a preview
    // address, the old picture must not stay on show, hence the empty string.
    m_imagemUrl = m_escolhida->previewUrl.value_or(QString());
    rebuild();
    showPreview();
}

// Takes the first source that applies: the chosen bytes, an inline data image, then a network
// address. With none of them the label is hidden, while a source that cannot be decoded shows the
// recycling icon instead.
void RecuperadoProdutoForm::showPreview() {
    // Makes loads still under way outdated. The constructor's call sets it to 1; if a picture is
    // chosen while that load waits, it becomes 2, and the load sees 1 != 2 and leaves the newer
    // preview alone.
    ++m_previewGeneration;
    const int width = kFormPreviewMaxPx;
    QImage image;
    if (m_escolhida && m_escolhida->bytes) {
        image = decodeImageAtWidth(*m_escolhida->bytes, width);
    } else if (m_imagemUrl.startsWith(QStringLiteral("data:image"))) {
        image = CatalogoPictureStore::decodeInline(m_imagemUrl, width);
    } else if (!m_imagemUrl.isEmpty()) {
        // Removes the previous picture at once, so it is not taken for the new one while the load
        // runs.
        m_preview->setPixmap(QPixmap());
        spawn(loadPreview(m_imagemUrl));
        return;
    } else {
        m_preview->clear();
        m_preview->setVisible(false);
        return;
    }
    m_preview->setVisible(true);
    if (image.isNull()) {
        m_preview->setPixmap(QuarvIcon(QuarvGlyph::recycling).pixmap(48, QColor(0x00, 0x89, 0x7B)));
    } else {
        m_preview->setPixmap(QPixmap::fromImage(image.scaledToHeight(kFormPreviewHeight, Qt::SmoothTransformation)));
    }
}

// Takes the address by value because m_imagemUrl may be replaced during the wait. The generation
// is likewise noted before waiting, for comparison afterwards.
QCoro::Task<> RecuperadoProdutoForm::loadPreview(QString url) {
    const QPointer<RecuperadoProdutoForm> alive(this);
    const quint64 generation = m_previewGeneration;
    m_preview->setVisible(true);
    auto loading = decodedNetworkImage(QUrl(url), ImageDecodeContext{}, kFormPreviewMaxPx);
    const DecodedImage image = co_await std::move(loading);
    if (!alive || generation != m_previewGeneration) {
        co_return;
    }
    if (image.isNull()) {
        m_preview->setPixmap(QuarvIcon(QuarvGlyph::recycling).pixmap(48, QColor(0x00, 0x89, 0x7B)));
    } else {
        m_preview->setPixmap(
            QPixmap::fromImage(image.image.scaledToHeight(kFormPreviewHeight, Qt::SmoothTransformation)));
    }
}

QCoro::Task<RecuperadoProdutoFormResult> showRecuperadoProdutoFormDialog(QWidget *context,
                                                                         RecuperadoProdutoForm::Config config) {
    // Read before the config is moved into the form, as it must not be relied on afterwards.
    const bool editing = config.edit.has_value();
    auto *form = new RecuperadoProdutoForm(std::move(config));
    QuarvFormDialog::Config dialog;
    dialog.title = editing ? QStringLiteral("Editar produto") : QStringLiteral("Novo Produto Recuperado");
    dialog.icon = QuarvIcon(QuarvGlyph::recycling);
    dialog.content = form;
    dialog.maxWidth = 520;
    QList<QWidget *> actions = quarvFormSavingActions(form, &RecuperadoProdutoForm::save);
    if (form->hasEntradaEstoque()) {
        const QPointer<RecuperadoProdutoForm> held(form);
        auto *entrada = new QPushButton(QStringLiteral("Entrada estoque"));
        entrada->setObjectName(QStringLiteral("entradaEstoque"));
        QObject::connect(entrada, &QPushButton::clicked, entrada, [held] {
            if (held) {
                spawn(held->entradaEstoque());
            }
        });
        // The form emits this for a product save as well as for a stock entry, so the button is
        // disabled during both.
        QObject::connect(form, &RecuperadoProdutoForm::savingChanged, entrada,
                         [entrada](bool saving) { entrada->setEnabled(!saving); });
        // Index 1 puts the button right after the first of the form's own actions.
        actions.insert(1, entrada);
    }
    dialog.actions = actions;
    auto showing = showQuarvFormDialog(context, std::move(dialog));
    const std::optional<QVariant> closed = co_await std::move(showing);
    RecuperadoProdutoFormResult result;
    // The type of the closing value tells the outcomes apart: save() closes with a bool, the stock
    // entry with a QString. Testing with toBool() alone would not do, because QVariant converts a
    // text such as "Entrada registrada. Estoque: 12" to true. Closing without a value leaves the
    // result at its defaults.
    if (closed && closed->metaType() == QMetaType::fromType<bool>()) {
        result.salvo = closed->toBool();
    } else if (closed && closed->metaType() == QMetaType::fromType<QString>()) {
        result.entrada = closed->toString();
    }
    co_return result;
}

}  // namespace qv
