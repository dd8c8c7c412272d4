// Registering the load: the "Registrar" button and what it runs — the checks,
// the confirmation with the photos of the whole load, the packaging of the
// whole load, the responsible person, the load-out term, the request that
// turns the draft into finished load records, and the document offered after.
//
// A registration whose answer was lost (no answer, an answer without a record,
// a failure) is not simply reported: the draft group is read again, and a
// group whose records are no longer drafts was registered, so the steps after
// a success run and the load is never sent twice.
#include "presentation/features/sales/balanceiro/view/entrada_saida_carga_tab.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_employees.h"
#include "presentation/features/sales/balanceiro/controller/carga_registro.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_section_state.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/widgets/carga_cupom_oferta_dialog.h"
#include "presentation/features/sales/balanceiro/widgets/carga_fotos_linha.h"
#include "presentation/features/sales/balanceiro/widgets/carga_registro_confirmacao_dialog.h"
#include "presentation/features/sales/balanceiro/widgets/embalagem_carga_dialog.h"
#include "presentation/features/velmora/widgets/termo_digital_launch_flow.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "utils/images/image_upload_compression.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QPushButton>

#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using RegistroTab = EntradaSaidaCargaTab;
using RegistroTexts = CargaRegistroTexts;

// The one employee fetch of a registration passes this as its count. The picker pages through
// whatever that call returned and does not fetch again.
constexpr int kRegistroLimiteFuncionarios = 300;

// Gives the draft group's id, or an empty string when there is none. An id made only of spaces
// also counts as none, so callers need just isEmpty().
QString registroGrupoAtual(const RegistroTab &tab) { return tab.state().grupoId.value_or(QString()).trimmed(); }

// The load as the registration reads it from the tab.
CargaRegistroCarga registroCargaDoEstado(const RegistroTab &tab) {
    // Everything is copied without suspending, so the result is one consistent snapshot.
    // finalizar() takes it twice, for the request body and for the receipt, and both times before
    // limparAposRegistro().
    const EntradaSaidaCargaState &s = tab.state();
    CargaRegistroCarga carga;
    carga.sentido = s.sentido;
    carga.codigoOperacao = tab.codigoOperacao().value_or(QString());
    carga.placa = s.placa;
    carga.caminhaoId = s.caminhaoId;
    carga.clienteNome = tab.clienteNomePayload();
    carga.motoristaId = s.motoristaId;
    carga.motoristaNome = s.motoristaNome.value_or(QString());
    carga.linhas = s.itens;
    return carga;
}

// ----- operation photos -----

QCoro::Task<> registroRecarregarFotos(QPointer<RegistroTab> tab) {
    // The tab can be closed while a dialog or request is pending. The QPointer turns null then,
    // which is why the coroutines here test it on entry and again after an await before they touch
    // the tab.
    if (!tab) {
        co_return;
    }
    const QString grupo = registroGrupoAtual(*tab);
    if (grupo.isEmpty()) {
        co_return;
    }
    auto loading = tab->carregarImagensOperacao(grupo);
    co_await std::move(loading);
}

// Runs pick, read, compress, upload and reload in that order. The group id is read once at the
// start, so the photo goes to the draft that was open when the picker was called.
QCoro::Task<> registroAdicionarFoto(QPointer<RegistroTab> tab) {
    if (!tab) {
        co_return;
    }
    const QString grupo = registroGrupoAtual(*tab);
    if (grupo.isEmpty()) {
        tab->mensagem(RegistroTexts::kFotoSemRascunho);
        co_return;
    }
    // Compares the photos held in the state, not a count from the service. A load already holding
    // exactly kMaxFotosOperacaoCarga photos is refused before the file picker opens.
    if (tab->state().imagensOperacao.size() >= kMaxFotosOperacaoCarga) {
        tab->mensagem(RegistroTexts::kFotoMaximo);
        co_return;
    }
    try {
        const std::shared_ptr<ArquivoPlataforma> arquivos = AppScope::root().share<ArquivoPlataforma>();
        auto picking = arquivos->escolherArquivo(tab.data(), RegistroTexts::kFotoEscolherTitulo,
                                                 {u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"heic"_s});
        const std::optional<ArquivoEscolhido> escolhido = co_await std::move(picking);
        // No file chosen and a tab closed meanwhile both end here without a notice.
        if (!escolhido || !tab) {
            co_return;
        }
        QByteArray bytes = escolhido->bytes;
        // The picker may deliver the content or just a path. The file is read only when the
        // content is empty, and a file that cannot be opened leaves bytes empty, so it ends in the
        // kFotoIlegivel notice below.
        if (bytes.isEmpty() && !escolhido->caminho.trimmed().isEmpty()) {
            QFile file(escolhido->caminho.trimmed());
            if (file.open(QIODevice::ReadOnly)) {
                bytes = file.readAll();
            }
        }
        if (bytes.isEmpty()) {
            tab->mensagem(RegistroTexts::kFotoIlegivel);
            co_return;
        }
        auto compressing = compressImageForUpload(std::move(bytes));
        const QByteArray comprimida = co_await std::move(compressing);
        if (!tab) {
            co_return;
        }
        const QString nome =
            carga_registro::nomeArquivoFoto(escolhido->nomeArquivo, QDateTime::currentMSecsSinceEpoch());
        // A local copy of the client lives in the coroutine frame, so the upload does not depend
        // on the tab staying open.
        SalesLocalDataSource client = tab->dataSource();
        auto uploading = client.uploadSaidaCargaImagemOperacao(comprimida, nome, grupo);
        const std::optional<QJsonObject> gravada = co_await std::move(uploading);
        if (!tab) {
            co_return;
        }
        if (!gravada) {
            tab->mensagem(RegistroTexts::kFotoFalhaGravar);
            co_return;
        }
        // The upload alone does not change the tab's state. Reloading brings the new photo into
        // imagensOperacao, which the confirmation dialog reads through its atuais callback.
        auto reloading = tab->carregarImagensOperacao(grupo);
        co_await std::move(reloading);
        if (tab) {
            tab->mensagem(RegistroTexts::kFotoGravada);
        }
    } catch (...) {
        if (tab) {
            tab->mensagem(userFacingError(std::current_exception()));
        }
    }
}

QCoro::Task<> registroRemoverFoto(QPointer<RegistroTab> tab, qint64 fotoId) {
    if (!tab) {
        co_return;
    }
    const QString grupo = registroGrupoAtual(*tab);
    if (grupo.isEmpty()) {
        co_return;
    }
    // A refusal (false) and an exception lead to the same notice. The handler only records the
    // result, so the check for a closed tab and the notice are written once, after the try.
    bool removida = false;
    try {
        SalesLocalDataSource client = tab->dataSource();
        auto deleting = client.deleteSaidaCargaImagemOperacao(fotoId, grupo);
        removida = co_await std::move(deleting);
    } catch (...) {
        removida = false;
    }
    if (!tab) {
        co_return;
    }
    if (!removida) {
        tab->mensagem(RegistroTexts::kFotoFalhaRemover);
        co_return;
    }
    auto reloading = tab->carregarImagensOperacao(grupo);
    co_await std::move(reloading);
}

// ----- confirmation and responsible person -----

QCoro::Task<CargaConfirmacaoResultado> registroConfirmar(QPointer<RegistroTab> tab) {
    if (!tab) {
        co_return CargaConfirmacaoResultado{};
    }
    // The reference is used only until the co_await below. The summary holds its own copies, so
    // later state changes do not alter what the operator is confirming.
    const EntradaSaidaCargaState &s = tab->state();
    CargaConfirmacaoResumo resumo;
    resumo.sentido = s.sentido;
    resumo.codigoOperacao = tab->codigoOperacao().value_or(QString());
    resumo.clienteNaoIdentificado = s.clienteNaoIdentificado;
    resumo.clienteNome = s.clienteNome;
    resumo.placa = s.placa.value_or(QString());
    resumo.motoristaNome = s.motoristaNome.value_or(QString());
    resumo.linhas = s.itens;

    // The callbacks hold the QPointer rather than the tab, so a call after the tab closed gives an
    // empty photo list or a coroutine that returns at once. atuais reads the state on each call
    // and so sees the list as reloaded after an addition or removal.
    CargaConfirmacaoFotos fotos;
    fotos.atuais = [tab] { return tab ? tab->state().imagensOperacao : QList<ImagemCargaRascunho>{}; };
    // This lambda is not a coroutine itself: it calls one that takes the pointer by value. The
    // running task therefore does not depend on the lambda's captures staying alive.
    fotos.adicionar = [tab]() { return registroAdicionarFoto(tab); };
    fotos.remover = [tab](qint64 fotoId) { return registroRemoverFoto(tab, fotoId); };
    fotos.recarregar = [tab]() { return registroRecarregarFotos(tab); };
    auto confirming = confirmarRegistroCarga(tab.data(), std::move(resumo), std::move(fotos));
    const CargaConfirmacaoResultado resultado = co_await std::move(confirming);
    if (!tab) {
        co_return CargaConfirmacaoResultado{};
    }
    co_return resultado;
}

// The client is taken by value so that it lives in this coroutine's frame for the whole fetch.
QCoro::Task<QList<QJsonObject>> registroFuncionariosAtivos(SalesLocalDataSource client) {
    SalesLocalDataSource::FetchEmployeesOptions options;
    options.status = u"ativo"_s;
    auto fetching = client.fetchEmployees(kRegistroLimiteFuncionarios, options);
    co_return co_await std::move(fetching);
}

// The selection dialog takes a task that yields the items. Wrapping a finished list lets the fetch
// and its error handling happen before the dialog opens.
QCoro::Task<QList<QJsonObject>> registroListaPronta(QList<QJsonObject> funcionarios) { co_return funcionarios; }

// Returns nullopt when nobody was chosen or the tab closed; finalizar() stops in both cases.
QCoro::Task<std::optional<QJsonObject>> registroEscolherResponsavel(QPointer<RegistroTab> tab) {
    if (!tab) {
        co_return std::nullopt;
    }
    QList<QJsonObject> funcionarios;
    try {
        auto fetching = registroFuncionariosAtivos(tab->dataSource());
        funcionarios = co_await std::move(fetching);
    } catch (...) {
        // A failed fetch is not reported: the dialog opens with an empty list instead.
        funcionarios.clear();
    }
    if (!tab) {
        co_return std::nullopt;
    }
    SelectionDialogOptions<QJsonObject> options;
    options.pageSize = 50;
    options.itemLabel = [](const QJsonObject &f) { return rotuloFuncionarioBalanceiro(f); };
    auto picking = showSelectionDialog<QJsonObject>(tab.data(), registroListaPronta(std::move(funcionarios)),
                                                    RegistroTexts::kTituloResponsavel, std::move(options));
    const std::optional<QJsonObject> escolhido = co_await std::move(picking);
    if (!tab) {
        co_return std::nullopt;
    }
    co_return escolhido;
}

// ----- the load-out term -----

QList<QByteArray> registroBytesDasFotos(const QList<ImagemCargaRascunho> &fotos) {
    QList<QByteArray> out;
    for (const ImagemCargaRascunho &foto : fotos) {
        // Photos whose bytes are missing or empty are skipped, so the result can be shorter than
        // the input and its positions need not match the photo list.
        if (foto.bytes && !foto.bytes->isEmpty()) {
            out.append(*foto.bytes);
        }
    }
    return out;
}

TermoDigitalItem registroItemTermo(const ItemCargaRascunho &linha) {
    TermoDigitalItem item;
    item.nome = linha.materialNome;
    // The weight counts only when the line is marked as weighed and has a value. With pesoKg 1250,
    // a weighed line gives 1250 kg, while a line with pesado false gives 0 kg.
    item.quantidade = linha.pesado && linha.pesoKg ? *linha.pesoKg : 0.0;
    item.unidade = u"kg"_s;
    item.valorUnitario = 0;
    item.embalagemNome = linha.embalagemNome.value_or(QString()).trimmed();
    // Without packaging, embalagemQtd keeps the item's default instead of taking the line's
    // number.
    if (linha.temEmbalagem()) {
        item.embalagemQtd = linha.embalagemQtd;
    }
    return item;
}

// Loads the photos the term shows, gathers it and runs the signing; true
// only when the driver accepted it.
QCoro::Task<bool> registroTermoAceito(QPointer<RegistroTab> tab, QJsonObject embalagemCarga, QString responsavelNome) {
    if (!tab) {
        co_return false;
    }
    // The keys are collected first because each load below suspends, and the state's line list may
    // change meanwhile; iterating over it across an await could leave the loop on a dead list.
    // Lines that already have photos, or have no id, are left out.
    QStringList semFotos;
    for (const ItemCargaRascunho &linha : tab->state().itens) {
        if (linha.imagens.isEmpty() && linha.id) {
            semFotos.append(linha.key);
        }
    }
    for (const QString &key : std::as_const(semFotos)) {
        auto loading = carregarImagensLinha(tab->fotosHost(), key);
        co_await std::move(loading);
        if (!tab) {
            co_return false;
        }
    }

    // A copy, not a reference: the conversions below suspend, and the copy stays valid even if the
    // tab closes during them, so one check after the last conversion is enough. It must be taken
    // after the photo loads above, or the term would lack those photos.
    const EntradaSaidaCargaState s = tab->state();
    QList<TermoDigitalItem> itens;
    for (const ItemCargaRascunho &linha : s.itens) {
        TermoDigitalItem item = registroItemTermo(linha);
        auto converting = imagensBytesParaVelmora(registroBytesDasFotos(linha.imagens), u"foto_material"_s);
        item.imagens = co_await std::move(converting);
        itens.append(std::move(item));
    }
    auto convertingCarga = imagensBytesParaVelmora(registroBytesDasFotos(s.imagensOperacao), u"foto_carga"_s);
    QList<TermoDigitalItemImagem> fotosCarga = co_await std::move(convertingCarga);
    if (!tab) {
        co_return false;
    }

    TermoConfirmacaoCargaSaida dados;
    dados.clienteNome = tab->clienteNomePayload().value_or(QString());
    // The fallback applies only when there is no operation code at all.
    dados.codigoOperacao = tab->codigoOperacao().value_or(u"GC"_s);
    dados.dataHora = QDateTime::currentDateTime();
    dados.fotosCarga = std::move(fotosCarga);
    dados.itens = std::move(itens);
    dados.motoristaDocumento = s.motoristaDocumento.value_or(QString()).trimmed();
    dados.motoristaNome = s.motoristaNome.value_or(QString()).trimmed();
    dados.operacaoGrupoId = s.grupoId.value_or(QString());
    dados.operador = tab->rascunho().usuarioLogin();
    dados.placa = s.placa.value_or(QString()).trimmed();
    dados.responsavelMarcacao = responsavelNome;
    dados.embalagemCargaNome = carga_registro::embalagemCargaNome(embalagemCarga);
    dados.embalagemCargaQtd = carga_registro::embalagemCargaQtd(embalagemCarga);
    auto launching = abrirTermoConfirmacaoCargaSaida(tab.data(), std::move(dados));
    const bool aceito = co_await std::move(launching);
    // An acceptance counts only while the tab still exists, since finalizar() needs it to send the
    // registration.
    co_return aceito && tab;
}

// The flag stops a second finalizar() and also drives the button's disabled look and ring. Once
// set, it has to be cleared on each way out that leaves the tab alive, or the button stays
// disabled.
void registroSetRegistrando(RegistroTab &tab, bool on) {
    tab.updateState([on](EntradaSaidaCargaState &s) { s.registrando = on; });
}

}  // namespace

QWidget *EntradaSaidaCargaTab::criarBotaoRegistrar() {
    auto *button = new QPushButton(EntradaSaidaCargaTexts::registrar, this);
    button->setObjectName(u"cargaRegistrar"_s);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    const QColor frente(Qt::white);
    // The highlight colour is read once, when the button is created. HexArgb writes it with its
    // alpha first, as in #ffffffff for opaque white.
    const QColor fundo = palette().color(QPalette::Highlight);
    button->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 0 12px; "
        "font-weight: 600; } QPushButton:disabled { background: rgba(0, 0, 0, 31); color: rgba(0, 0, 0, 97); }"_s
            .arg(fundo.name(QColor::HexArgb), frente.name(QColor::HexArgb)));
    const QIcon check = QuarvIcon(QuarvGlyph::checkCircle).toQIcon(18, frente);
    auto *ring = new QuarvProgressRing(16, frente, button);
    ring->setObjectName(u"cargaRegistrarProgresso"_s);
    ring->setStrokeWidth(2);
    ring->hide();

    const QPointer<QPushButton> held(button);
    // Brings the button in line with the state: enabled only with at least one line and no
    // registration running. During a registration the check icon gives way to the ring.
    const auto seguir = [this, held, ring, check] {
        if (!held) {
            return;
        }
        const EntradaSaidaCargaState &s = state();
        held->setEnabled(!s.itens.isEmpty() && !s.registrando);
        held->setIcon(s.registrando ? QIcon() : check);
        ring->setVisible(s.registrando);
        // Centres the 16-pixel ring vertically from the current height: at 40 pixels, y is (40 -
        // 16) / 2 = 12.
        ring->move(12, (held->height() - 16) / 2);
    };
    // With the button as context object, Qt drops the connection when the button is destroyed,
    // even if the tab lives on.
    connect(this, &EntradaSaidaCargaTab::estadoAlterado, button, seguir);
    connect(button, &QPushButton::clicked, this, [this] { spawn(finalizar()); });
    // The signal reports only later changes, so the first look has to be set here.
    seguir();
    return button;
}

// Checks, dialogs and signing come first and the request last. Leaving at any step before the
// request keeps the draft, and the operator can press the button again.
QCoro::Task<> EntradaSaidaCargaTab::finalizar() {
    const QPointer<EntradaSaidaCargaTab> self(this);
    if (state().registrando) {
        co_return;
    }
    if (state().itens.isEmpty()) {
        mensagem(RegistroTexts::kSemLinhas);
        co_return;
    }
    // Both the plate and the truck id are required: a plate without an id is refused, and so is an
    // id with a blank plate.
    if (state().placa.value_or(QString()).trimmed().isEmpty() || !state().caminhaoId) {
        mensagem(RegistroTexts::kSemCaminhao);
        co_return;
    }
    if (registroGrupoAtual(*this).isEmpty()) {
        mensagem(RegistroTexts::kRascunhoInvalido);
        co_return;
    }

    auto confirming = registroConfirmar(self);
    const CargaConfirmacaoResultado confirmacao = co_await std::move(confirming);
    if (!self || !confirmacao.ok) {
        co_return;
    }
    // The signature needs both the operator's choice in the dialog and an outgoing load. An
    // arriving load skips the term even if the option came back set.
    const bool termo = confirmacao.exigirAssinaturaTermo && state().sentido == kCargaSentidoSaida;

    // Stays an empty object when some line has its own packaging, because the question is then not
    // asked. A dismissed question (nullopt) ends the registration, whereas an answered one
    // continues, even with an empty object.
    QJsonObject embalagemCarga;
    if (!carga_registro::algumaLinhaComEmbalagem(state().itens)) {
        auto asking = perguntarEmbalagemCarga(this, state().embalagens);
        const std::optional<QJsonObject> resposta = co_await std::move(asking);
        if (!self || !resposta) {
            co_return;
        }
        embalagemCarga = *resposta;
    }

    auto choosing = registroEscolherResponsavel(self);
    const std::optional<QJsonObject> responsavel = co_await std::move(choosing);
    if (!self || !responsavel) {
        co_return;
    }
    const QString responsavelNome = carga_registro::nomeResponsavel(*responsavel);
    if (responsavelNome.isEmpty()) {
        mensagem(RegistroTexts::kSemResponsavel);
        co_return;
    }

    if (termo) {
        bool aceito = false;
        // Keeps an error apart from a refusal: an exception shows its own text, a plain false
        // shows kTermoRecusado. Neither sends anything.
        std::exception_ptr falhaTermo;
        try {
            auto signing = registroTermoAceito(self, embalagemCarga, responsavelNome);
            aceito = co_await std::move(signing);
        } catch (...) {
            falhaTermo = std::current_exception();
        }
        if (!self) {
            co_return;
        }
        if (falhaTermo) {
            mensagem(userFacingError(falhaTermo));
            co_return;
        }
        if (!aceito) {
            mensagem(RegistroTexts::kTermoRecusado);
            co_return;
        }
    }

    // The identity must be settled before payloadDispositivo() below, which is a plain call and
    // cannot wait for it. The returned value itself is not needed here.
    auto resolving = identidadeDispositivo();
    co_await std::move(resolving);
    if (!self) {
        co_return;
    }
    registroSetRegistrando(*this, true);

    // Group, line count and label are taken before the request, because the steps after it still
    // need them once the tab has been cleared.
    const QString grupo = registroGrupoAtual(*this);
    const int linhas = static_cast<int>(state().itens.size());
    const QString rotulo = carga_registro::rotuloSentido(state().sentido);
    const QJsonObject body = payloadDispositivo(
        carga_registro::corpoRegistro(registroCargaDoEstado(*this), rascunho().usuarioLogin(), *responsavel, embalagemCarga));

    std::optional<QJsonObject> resposta;
    // C++ does not allow co_await inside a catch handler, so the exception is kept and the draft
    // group is read again after the block.
    std::exception_ptr falha;
    try {
        SalesLocalDataSource client = dataSource();
        auto sending = client.finalizarSaidaCargaRascunho(grupo, body);
        resposta = co_await std::move(sending);
    } catch (...) {
        falha = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (!resposta) {
        // The answer may be lost while the service did register the load:
        // a group with records and no draft among them was registered.
        QList<QJsonObject> registros;
        try {
            auto rereading = releGrupoRascunho();
            registros = co_await std::move(rereading);
        } catch (...) {
            // If this second read fails too, the list stays empty and the load is treated as not
            // registered: the operator sees the error and the draft remains in the tab.
            registros.clear();
        }
        if (!self) {
            co_return;
        }
        if (!carga_registro::grupoRegistrado(registros)) {
            // The original exception takes precedence over the general text, which is for an
            // answer that came back without a record.
            mensagem(falha ? userFacingError(falha) : RegistroTexts::falhaRegistrar(rotulo));
            registroSetRegistrando(*this, false);
            co_return;
        }
        // An empty object stands for success without the service's data. With three lines sent,
        // the count below then has only linhas = 3 to go on.
        resposta = QJsonObject{};
    }

    try {
        const int contagem = carga_registro::contagemRegistrada(*resposta, linhas);
        // The receipt must be built before limparAposRegistro(), while the state still holds the
        // load's lines, truck and driver.
        const CargaCupomDados cupom = carga_registro::montarCupom(registroCargaDoEstado(*this), embalagemCarga,
                                                                  responsavelNome, QDateTime::currentDateTime());
        mensagem(carga_registro::mensagemRegistrada(contagem, rotulo));
        limparAposRegistro();
        aposRegistrar();
        // aposRegistrar() runs a callback supplied by the section, which may close this tab, so
        // the pointer is tested again although nothing was awaited.
        if (!self) {
            co_return;
        }
        const QPointer<EntradaSaidaCargaTab> avisos(this);
        auto offering = oferecerDocumentoCarga(this, cupom, [avisos](const QString &text) {
            if (avisos) {
                avisos->mensagem(text);
            }
        });
        co_await std::move(offering);
    } catch (...) {
        // An error here concerns only the steps after registration. It is shown, but the load is
        // already recorded and nothing is sent again.
        if (self) {
            mensagem(userFacingError(std::current_exception()));
        }
    }
    // Reached after success and after an error in those last steps alike, so the button is
    // released only when the document offer has ended.
    if (self) {
        registroSetRegistrando(*this, false);
    }
}

}  // namespace qv
