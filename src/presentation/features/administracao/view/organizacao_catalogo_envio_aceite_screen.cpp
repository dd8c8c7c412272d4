/*
 * Shows one catalog proposal and lets the user accept it item by item or refuse it as a whole. The
 * constructor builds the fixed bar, then carregar fetches the proposal and its conflict preview
 * and turns the preview items into m_decisoes. render rebuilds the scrolling body from the
 * loading, error and decision state, and the controls in that body write straight back into the
 * members, so aceitar sends what they hold at that moment. Work runs in coroutines that stop when
 * guarded returns an empty result. The page closes with true only after a completed accept or
 * refusal, and open hands that value to its caller.
 */
#include "presentation/features/administracao/view/organizacao_catalogo_envio_aceite_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/errors/user_facing_exception.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/org/organizacao_http.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/quarv_message_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/quarv_list_row.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

struct AceiteSegment {
    QString acao;
    QString label;
};

// The order matters: buildItem adds one button per entry in this order, and its click handler uses
// the button's position in the group as an index into this list.
const QList<AceiteSegment> &aceiteSegments() {
    static const QList<AceiteSegment> segments = {
        {OrganizacaoCatalogoEnvioAceiteScreen::kIgnorar, u"Ignorar"_s},
        {OrganizacaoCatalogoEnvioAceiteScreen::kAtualizarNome, u"Só nome"_s},
        {OrganizacaoCatalogoEnvioAceiteScreen::kCriar, u"Criar"_s},
    };
    return segments;
}

// A count of the answer, 0 when absent.
QString aceiteCount(const QJsonObject &answer, const QString &key) {
    // If an accept answer lacks "ignorados", the closing message reads "Ignorados: 0".
    const QJsonValue value = answer.value(key);
    return jsonIsPresent(value) ? jsonText(value) : u"0"_s;
}

}  // namespace

// ---- decisions -----------------------------------------------------------------

std::optional<OrganizacaoCatalogoEnvioAceiteScreen::ItemDecisao>
OrganizacaoCatalogoEnvioAceiteScreen::ItemDecisao::fromJson(const QJsonObject &item) {
    // Without a readable id the decision could not be sent back, so the item yields nothing and
    // carregar leaves it off the list.
    const std::optional<qint64> id = jsonIdFromText(item.value(u"origem_material_id"_s));
    if (!id) {
        return std::nullopt;
    }
    ItemDecisao decisao;
    decisao.origemMaterialId = *id;
    decisao.nome = jsonText(item.value(u"nome"_s));
    decisao.codigoOrigem = jsonText(item.value(u"codigo_origem"_s));
    // The suggestion is upper-cased before the comparison, so its letter case does not matter. An
    // absent or unknown suggestion falls back to kCriar, which keeps acao to one of the three
    // values that have a button.
    const QString sugerida = jsonText(item.value(u"acao_sugerida"_s)).toUpper();
    decisao.acao = (sugerida == kIgnorar || sugerida == kAtualizarNome || sugerida == kCriar) ? sugerida : kCriar;
    const QJsonValue conflito = item.value(u"conflito"_s);
    if (jsonIsPresent(conflito)) {
        decisao.conflito = jsonText(conflito);
    }
    decisao.candidatos = organizacao_http::objectList(item.value(u"candidatos"_s));
    // The first candidate is preselected. If its id cannot be read, nothing is preselected even
    // when later candidates are valid, and the user has to pick one in the combo.
    if (!decisao.candidatos.isEmpty()) {
        decisao.materialLocalId = jsonIdFromText(decisao.candidatos.first().value(u"material_local_id"_s));
    }
    return decisao;
}

// The local material id travels only with kAtualizarNome; the other actions leave the key out even
// if a candidate is still selected. A missing id would be written as null, but aceitar stops
// before building the list in that case.
QJsonObject OrganizacaoCatalogoEnvioAceiteScreen::ItemDecisao::toJson() const {
    QJsonObject json{{u"origem_material_id"_s, origemMaterialId}, {u"acao"_s, acao}};
    if (acao == kAtualizarNome) {
        json.insert(u"material_local_id"_s, materialLocalId ? QJsonValue(*materialLocalId) : QJsonValue());
    }
    return json;
}

// ---- the screen ----------------------------------------------------------------

OrganizacaoCatalogoEnvioAceiteScreen::OrganizacaoCatalogoEnvioAceiteScreen(qint64 envioId, QWidget *parent)
    : QWidget(parent), m_envioId(envioId) {
    const AppColors &colors = AppColors::current();
    setObjectName(u"organizacaoCatalogoEnvioAceiteScreen"_s);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setFixedHeight(56);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 12, 0);
    auto *back = new QToolButton(bar);
    back->setObjectName(u"aceiteVoltar"_s);
    back->setAutoRaise(true);
    back->setIcon(QuarvIcon(QuarvGlyph::arrowBack).toQIcon(22, colors.onSurface));
    back->setIconSize(QSize(22, 22));
    connect(back, &QToolButton::clicked, this, [this] { FullPageRoute::pop(this); });
    barRow->addWidget(back);
    QLabel *title = plainTextLabel(u"Proposta #"_s + QString::number(envioId), 20, colors.onSurface, bar);
    title->setWordWrap(false);
    barRow->addWidget(title, 1);
    auto *recusar = new QPushButton(kRecusar, bar);
    recusar->setObjectName(u"aceiteRecusar"_s);
    recusar->setFlat(true);
    recusar->setCursor(Qt::PointingHandCursor);
    // The explicit this-> is needed because the local button named recusar hides the method of the
    // same name.
    connect(recusar, &QPushButton::clicked, this, [this] { spawn(this->recusar()); });
    m_recusar = recusar;
    barRow->addWidget(recusar);
    outer->addWidget(bar);

    m_body = new QScrollArea(this);
    m_body->setWidgetResizable(true);
    m_body->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_body, 1);

    // The bar and m_body have to exist by now: render puts its content into m_body and ends in
    // setBusy, which touches m_recusar without a null check.
    render();
    spawn(carregar());
}

// Pushes a new screen and waits until it is popped. No result, or a result that does not convert
// to true, comes back as false, so a caller can treat true as "the proposal was accepted or
// refused".
QCoro::Task<bool> OrganizacaoCatalogoEnvioAceiteScreen::open(QWidget *context, qint64 envioId) {
    auto pushing = Router::pushPageFrom(context, new OrganizacaoCatalogoEnvioAceiteScreen(envioId));
    const std::optional<QVariant> result = co_await std::move(pushing);
    co_return result && result->toBool();
}

// The value popped here is the one open is waiting for. The back button pops without a value
// instead.
void OrganizacaoCatalogoEnvioAceiteScreen::close(bool result) { FullPageRoute::pop(this, result); }

// Reads the detail first, then the conflict preview, and collects both in locals. The members are
// assigned only when both reads succeeded, so a failing preview never leaves the price flags of
// one read beside the items of another.
QCoro::Task<> OrganizacaoCatalogoEnvioAceiteScreen::carregar() {
    m_loading = true;
    m_error.reset();
    render();
    std::exception_ptr failure;
    QJsonObject envio;
    QList<ItemDecisao> decisoes;
    try {
        auto reading = m_client.detalhe(m_envioId);
        const std::optional<QJsonObject> detalhe = co_await guarded(this, std::move(reading));
        // An empty result from guarded ends the coroutine at once, before any member or widget is
        // touched; the same holds after every guarded call in this class.
        if (!detalhe) {
            co_return;
        }
        const QJsonValue envioValue = detalhe->value(u"envio"_s);
        // A missing "envio" is tolerated and becomes an empty object, which turns both price flags
        // off. A value of another type is an invalid answer; the throw lands in the catch below
        // and shows up as the error text.
        if (jsonIsPresent(envioValue) && !envioValue.isObject()) {
            throw UserFacingException(organizacao_http::kRespostaInvalida);
        }
        envio = envioValue.toObject();
        auto previewing = m_client.previewConflitos(m_envioId);
        const std::optional<QJsonObject> preview = co_await guarded(this, std::move(previewing));
        if (!preview) {
            co_return;
        }
        for (const QJsonObject &item : organizacao_http::objectList(preview->value(u"itens"_s))) {
            if (std::optional<ItemDecisao> decisao = ItemDecisao::fromJson(item)) {
                decisoes.append(std::move(*decisao));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    m_loading = false;
    if (failure) {
        m_error = userFacingError(failure);
    } else {
        // Only a JSON true counts. The number 1, the text "true" or an absent key all give false,
        // and the matching price switch is not shown.
        m_incluiPrecoCompra = envio.value(u"inclui_preco_compra"_s) == QJsonValue(true);
        m_incluiPrecoVenda = envio.value(u"inclui_preco_venda"_s) == QJsonValue(true);
        m_decisoes = std::move(decisoes);
    }
    render();
}

// Builds a whole new body for the current state and swaps it in. Choices survive a rebuild because
// they live in the members and not in the widgets.
void OrganizacaoCatalogoEnvioAceiteScreen::render() {
    const AppColors &colors = AppColors::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(8);
    // Both pointers refer to widgets of the old body, which is about to be deleted. In the loading
    // and error states they stay null, and setBusy relies on that to skip the button.
    m_confirmar = nullptr;
    m_confirmarRing = nullptr;
    if (m_loading) {
        column->addStretch(1);
        column->addWidget(new QuarvProgressRing(36, colors.primary, content), 0, Qt::AlignCenter);
        column->addStretch(1);
    } else if (m_error) {
        column->addStretch(1);
        QLabel *error = plainTextLabel(*m_error, 14, colors.onSurface, content);
        error->setObjectName(u"aceiteErro"_s);
        error->setAlignment(Qt::AlignCenter);
        column->addWidget(error);
        column->addStretch(1);
    } else {
        column->addWidget(plainTextLabel(u"Por item: Ignorar (evita duplicata), só atualizar o nome do material local, "
                                         u"ou criar com código novo."_s,
                                         12, colors.onSurfaceVariant, content));
        // value is bound to a member of the screen, so the handler's captured reference outlives
        // this call. A local variable passed here would dangle.
        auto addSwitch = [&](const QString &label, const QString &name, bool &value) {
            auto *box = new QCheckBox(label, content);
            box->setObjectName(name);
            box->setChecked(value);
            connect(box, &QCheckBox::toggled, this, [&value](bool on) { value = on; });
            column->addWidget(box);
        };
        // The switch appears only when the proposal carries that price. aceitar sends both flags
        // regardless, so without a switch the member's current value goes out.
        if (m_incluiPrecoCompra) {
            addSwitch(u"Gravar também preço de compra"_s, u"aceiteGravarPrecoCompra"_s, m_gravarPrecoCompra);
        }
        if (m_incluiPrecoVenda) {
            addSwitch(u"Gravar também preço de venda"_s, u"aceiteGravarPrecoVenda"_s, m_gravarPrecoVenda);
        }
        auto *divider = new QFrame(content);
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
        for (int i = 0; i < m_decisoes.size(); ++i) {
            column->addWidget(buildItem(i, content));
        }
        // The button is created without a press handler; the setBusy call at the end of render
        // installs it.
        m_confirmar = new QuarvDialogPrimaryButton({.label = kConfirmarDecisoes, .fullWidth = true}, content);
        m_confirmar->setObjectName(u"aceiteConfirmar"_s);
        m_confirmarRing = new QuarvProgressRing(18, colors.onPrimary, m_confirmar);
        m_confirmarRing->hide();
        column->addWidget(m_confirmar);
        column->addStretch(1);
    }
    // takeWidget gives up the scroll area's ownership, so the old body has to be deleted here.
    if (QWidget *old = m_body->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_body->setWidget(content);
    // Applies the current busy state to the new button, so a rebuild neither loses the ring nor
    // re-enables a running accept.
    setBusy(m_busy);
}

// Builds the row, the action buttons and the candidate combo for one decision. The handlers
// capture the index and not the reference, since a reference into m_decisoes could dangle once the
// list is detached or replaced. The index stays correct as long as the list is not reordered
// without a render.
QWidget *OrganizacaoCatalogoEnvioAceiteScreen::buildItem(int index, QWidget *parent) {
    const ItemDecisao &decisao = m_decisoes.at(index);
    auto *item = new QWidget(parent);
    item->setObjectName(u"aceiteItem_"_s + QString::number(decisao.origemMaterialId));
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    // With origin code A1 and conflict "nome", the subtitle reads "Origem: A1 · Conflito: nome";
    // with neither it is empty.
    QStringList parts;
    if (!decisao.codigoOrigem.isEmpty()) {
        parts.append(u"Origem: "_s + decisao.codigoOrigem);
    }
    if (decisao.conflito) {
        parts.append(u"Conflito: "_s + *decisao.conflito);
    }
    column->addWidget(
        new QuarvListRow({.title = decisao.nome, .subtitle = parts.join(u" · "_s), .semiBoldTitle = true}, item));

    auto *segments = new QWidget(item);
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(12, 0, 0, 0);
    segmentRow->setSpacing(0);
    auto *group = new QButtonGroup(segments);
    group->setExclusive(true);
    for (const AceiteSegment &segment : aceiteSegments()) {
        auto *button = new QPushButton(segment.label, segments);
        button->setObjectName(u"aceiteAcao_"_s + segment.acao);
        button->setCheckable(true);
        button->setChecked(segment.acao == decisao.acao);
        group->addButton(button);
        segmentRow->addWidget(button);
    }
    segmentRow->addStretch(1);
    column->addWidget(segments);

    QWidget *candidatos = nullptr;
    // An item without candidates gets no combo, so choosing kAtualizarNome for it makes aceitar
    // stop at its warning until another action is picked.
    if (!decisao.candidatos.isEmpty()) {
        candidatos = new QWidget(item);
        auto *candidatosColumn = new QVBoxLayout(candidatos);
        candidatosColumn->setContentsMargins(12, 0, 0, 0);
        candidatosColumn->addWidget(
            plainTextLabel(u"Material local a atualizar"_s, 12, AppColors::current().onSurfaceVariant, candidatos));
        auto *combo = new QComboBox(candidatos);
        combo->setObjectName(u"aceiteMaterialLocal"_s);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(24);
        for (const QJsonObject &candidato : decisao.candidatos) {
            // A candidate with no readable id could not be sent as a target, so it is not offered.
            const std::optional<qint64> localId = jsonIdFromText(candidato.value(u"material_local_id"_s));
            if (!localId) {
                continue;
            }
            // The code goes in brackets after the name, with the id standing in when there is
            // none: "Parafuso" with id 42 and no code is listed as "Parafuso (42)".
            const QString codigo = jsonText(candidato.value(u"codigo"_s));
            const QString label = jsonText(candidato.value(u"nome"_s)) + u" ("_s +
                                  (codigo.isEmpty() ? QString::number(*localId) : codigo) + u')';
            combo->addItem(label, QVariant::fromValue(*localId));
            // The combo is sized for about 24 characters, so the tooltip carries the full label of
            // longer entries.
            combo->setItemData(combo->count() - 1, label, Qt::ToolTipRole);
        }
        // Index -1 leaves the combo without a selection. findData also returns -1 when the id is
        // not among the entries.
        combo->setCurrentIndex(decisao.materialLocalId ? combo->findData(QVariant::fromValue(*decisao.materialLocalId))
                                                       : -1);
        // activated fires only on a user's choice, so setting the index from code never writes to
        // the decision.
        connect(combo, &QComboBox::activated, this, [this, index, combo](int chosen) {
            m_decisoes[index].materialLocalId = combo->itemData(chosen).toLongLong();
        });
        candidatosColumn->addWidget(combo);
        candidatos->setVisible(decisao.acao == kAtualizarNome);
        column->addWidget(candidatos);
    }
    connect(group, &QButtonGroup::buttonClicked, this, [this, index, group, candidatos](QAbstractButton *button) {
        const int position = static_cast<int>(group->buttons().indexOf(button));
        if (position < 0 || position >= aceiteSegments().size()) {
            return;
        }
        m_decisoes[index].acao = aceiteSegments().at(position).acao;
        // The chosen local material is kept while the combo is hidden, so switching back to
        // kAtualizarNome restores it. candidatos is null for items without candidates.
        if (candidatos) {
            candidatos->setVisible(m_decisoes[index].acao == kAtualizarNome);
        }
    });
    return item;
}

// Disables the refuse button and swaps the confirm label for the ring while an accept runs. An
// empty onPressed drops the handler, so a second press cannot start another accept.
void OrganizacaoCatalogoEnvioAceiteScreen::setBusy(bool busy) {
    m_busy = busy;
    m_recusar->setEnabled(!busy);
    if (!m_confirmar) {
        return;
    }
    m_confirmar->setConfig({.label = busy ? QString() : kConfirmarDecisoes,
                            .onPressed = busy ? std::function<void()>() : [this] { spawn(aceitar()); },
                            .fullWidth = true});
    // Centers the ring from the button's size at the time of the call: a button 300 wide and a
    // ring 18 wide give x = 141.
    m_confirmarRing->move((m_confirmar->width() - m_confirmarRing->width()) / 2,
                          (m_confirmar->height() - m_confirmarRing->height()) / 2);
    m_confirmarRing->setVisible(busy);
    m_confirmarRing->raise();
}

// Checks the decisions, asks for confirmation, sends them and reports the counts. A failure leaves
// the screen open with all choices intact, so the user can try again.
QCoro::Task<> OrganizacaoCatalogoEnvioAceiteScreen::aceitar() {
    if (m_busy) {
        co_return;
    }
    // The first kAtualizarNome item without a positive local id stops the accept before anything
    // is sent. Only that item is named; the next one is reported on the next attempt.
    for (const ItemDecisao &decisao : std::as_const(m_decisoes)) {
        if (decisao.acao == kAtualizarNome && (!decisao.materialLocalId || *decisao.materialLocalId <= 0)) {
            auto warning = showQuarvMessage(this, u"Escolha o material local"_s, QuarvDialogType::warning,
                                        u"Em \""_s + decisao.nome + u"\" selecione qual item receberá o nome."_s);
            co_await guarded(this, std::move(warning));
            co_return;
        }
    }
    auto asking = showQuarvMessage(this, u"Confirmar aceite"_s, QuarvDialogType::confirm,
                               u"Criar gera novos códigos. Ignorar evita duplicata. Atualizar nome mantém id, código "
                               u"e estoque do item local."_s,
                               {{u"Voltar"_s, false, false, false}, {u"Confirmar"_s, true, true, false}});
    const std::optional<std::optional<QVariant>> answer = co_await guarded(this, std::move(asking));
    // The outer optional comes from guarded, the inner one from the dialog, and each is checked
    // before it is read. m_busy is tested again because other events can run while the question is
    // open.
    if (!answer || !*answer || !(*answer)->toBool() || m_busy) {
        co_return;
    }
    setBusy(true);
    QJsonArray itens;
    for (const ItemDecisao &decisao : std::as_const(m_decisoes)) {
        itens.append(decisao.toJson());
    }
    std::optional<QJsonObject> result;
    std::exception_ptr failure;
    try {
        auto accepting = m_client.aceitar(m_envioId, m_gravarPrecoCompra, m_gravarPrecoVenda, itens);
        result = co_await guarded(this, std::move(accepting));
        if (!result) {
            co_return;
        }
    } catch (...) {
        // The exception is stored and not reported here, because C++ does not allow co_await
        // inside a catch block.
        failure = std::current_exception();
    }
    setBusy(false);
    if (failure) {
        auto telling =
            showQuarvMessage(this, u"Falha ao aceitar"_s, QuarvDialogType::error, userFacingError(failure));
        co_await guarded(this, std::move(telling));
        co_return;
    }
    // result holds a value from here on: an empty one returned inside the try, and an exception
    // returned through the failure branch.
    auto telling = showQuarvMessage(this, u"Proposta processada"_s, QuarvDialogType::success,
                                u"Criados: "_s + aceiteCount(*result, u"criados"_s) + u" · Nome atualizado: "_s +
                                    aceiteCount(*result, u"atualizados_nome"_s) + u" · Ignorados: "_s +
                                    aceiteCount(*result, u"ignorados"_s));
    const std::optional<std::optional<QVariant>> told = co_await guarded(this, std::move(telling));
    // The screen closes only after the summary dialog has ended, and with true, however that
    // dialog was dismissed.
    if (told) {
        close(true);
    }
}

// Refuses the whole proposal after a confirmation; the item decisions are neither checked nor
// sent.
QCoro::Task<> OrganizacaoCatalogoEnvioAceiteScreen::recusar() {
    auto asking = showQuarvMessage(this, u"Recusar proposta"_s, QuarvDialogType::warning,
                               u"Nada será gravado no catálogo desta Filial."_s,
                               {{u"Cancelar"_s, false, false, false}, {kRecusar, true, true, true}});
    const std::optional<std::optional<QVariant>> answer = co_await guarded(this, std::move(asking));
    if (!answer || !*answer || !(*answer)->toBool()) {
        co_return;
    }
    std::exception_ptr failure;
    try {
        auto refusing = m_client.recusar(m_envioId);
        // The content of the answer is not used: a call that returns without throwing counts as
        // refused.
        const std::optional<QJsonObject> refused = co_await guarded(this, std::move(refusing));
        if (!refused) {
            co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // After a failed refusal the screen stays open, so open does not return yet and the
        // proposal can still be accepted or refused.
        auto telling = showQuarvMessage(this, u"Falha"_s, QuarvDialogType::error, userFacingError(failure));
        co_await guarded(this, std::move(telling));
        co_return;
    }
    close(true);
}

}  // namespace qv
