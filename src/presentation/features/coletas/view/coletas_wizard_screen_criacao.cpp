// The collection wizard's first three steps: the truck, the checklist and the
// client, whose confirmation creates the collection (on the service, else on
// this computer).
#include "presentation/features/coletas/view/coletas_wizard_screen.h"

#include "core/async/guarded.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/coletas/state/coletas_wizard_texts.h"
#include "presentation/features/coletas/view/coletas_step_cliente.h"

#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace qv {

void ColetasWizardScreen::selecionarVeiculo(const QJsonObject &veiculo) {
    const std::optional<qint64> id = coletasVeiculoId(veiculo);
    if (!id) {
        return;
    }
    m_veiculoId = id;
    const QJsonValue placa = veiculo.value(u"placa"_s);
    m_placa = placa.isString() ? std::optional<QString>(placa.toString()) : std::nullopt;
    m_veiculoRotulo = coletasVeiculoRotulo(veiculo).value_or(QString::number(*id));
    irPara(kColetasPassoChecklist);
}

QCoro::Task<> ColetasWizardScreen::avancarChecklist() {
    using T = ColetasWizardTexts;
    if (m_salvando) {
        co_return;
    }
    if (!m_veiculoId) {
        mensagem(T::kSelecioneCaminhaoMsg);
        irPara(kColetasPassoCaminhao);
        co_return;
    }
    if (!coletasChecklistOk(m_checks)) {
        mensagem(T::kMarqueObrigatorios);
        co_return;
    }
    const QJsonObject registro = coletasObjeto(coletasChecklistRegistro(m_checks, *m_veiculoId, m_placa));
    try {
        auto enviando = m_api->salvarChecklist(registro);
        const std::optional<QJsonObject> feito = co_await guarded(this, std::move(enviando));
        if (!feito) {
            co_return;
        }
    } catch (...) {
        // A checklist the service did not take does not hold the driver back.
    }
    // guarded() above returned, so the screen is still open.
    irPara(kColetasPassoCliente);
}

QCoro::Task<> ColetasWizardScreen::criarComCliente() {
    using T = ColetasWizardTexts;
    if (m_salvando) {
        co_return;
    }
    const QPointer<ColetasWizardScreen> self(this);
    const QString cliente = m_stepCliente->cliente()->text().trimmed();
    if (cliente.isEmpty()) {
        mensagem(T::kInformeCliente);
        co_return;
    }
    setSalvando(true);
    std::optional<QString> motorista;
    if (const std::optional<UserAccount> &user = m_scope.get<AuthController>().state().user) {
        motorista = user->displayName();
    }
    auto lendo = loc();
    const ColetasPosicao posicao = co_await std::move(lendo);
    if (!self) {
        co_return;
    }
    std::exception_ptr falha;
    QJsonObject operacao;
    try {
        ColetasOperacaoNova nova;
        nova.caminhaoId = m_veiculoId;
        nova.clienteNome = cliente;
        nova.latitude = posicao.latitude;
        nova.longitude = posicao.longitude;
        nova.motoristaNome = motorista;
        nova.placa = m_placa;
        auto criando = m_api->criarOperacao(nova);
        const std::optional<QJsonObject> criada = co_await guarded(this, std::move(criando));
        if (!criada) {
            co_return;
        }
        operacao = *criada;
    } catch (...) {
        falha = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (!falha) {
        m_coletaId = jsonIdFromText(operacao.value(u"id"_s));
        m_codigoOperacao = coletasCodigoOperacao(operacao);
        m_clienteNome = cliente;
        m_step = kColetasPassoMateriais;
        setSalvando(false);
        mensagem(T::kColeta + *m_codigoOperacao + T::kCriadaSufixo);
        co_return;
    }
    const QString motivo = ColetasRemoteDataSource::userMessageFromError(falha);
    try {
        enfileirar(coletasRascunhoLocal(cliente, motorista, m_placa, m_veiculoId, posicao));
    } catch (...) {
        // Nothing was kept: the collection exists nowhere, so the driver stays
        // on the client step and may try again.
        setSalvando(false);
        mensagem(motivo + u" "_s + T::kFilaFalhou);
        co_return;
    }
    m_coletaId.reset();
    m_clienteNome = cliente;
    m_codigoOperacao = T::kOffline;
    m_step = kColetasPassoMateriais;
    setSalvando(false);
    mensagem(motivo + T::kModoLocal);
}

}  // namespace qv
