#include "presentation/features/employees/state/ponto_registro_linha.h"

#include "domain/entities/ponto_modo_identificacao.h"
#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_data_hora.h"
#include "services/ponto/ponto_registro_status_helper.h"

#include <QStringList>

namespace qv {

namespace T = PontoRegistroLinhaTexts;

namespace {

QString linhaJuntar(const QStringList &partes) { return partes.join(T::kSeparador); }

PontoBadge linhaBadgeTipo(TipoBatidaPonto tipo) {
    switch (tipo) {
    case TipoBatidaPonto::entrada:
        return {PontoBadgeTipo::entrada, QStringLiteral("Entrada"), rotuloTipoBatidaPonto(tipo)};
    case TipoBatidaPonto::saidaIntervalo:
        return {PontoBadgeTipo::saidaIntervalo, QStringLiteral("Interv."), rotuloTipoBatidaPonto(tipo)};
    case TipoBatidaPonto::voltaIntervalo:
        return {PontoBadgeTipo::voltaIntervalo, QStringLiteral("Volta"), rotuloTipoBatidaPonto(tipo)};
    case TipoBatidaPonto::saida:
        return {PontoBadgeTipo::saida, QStringLiteral("Saida"), rotuloTipoBatidaPonto(tipo)};
    case TipoBatidaPonto::extra:
        return {PontoBadgeTipo::extra, QStringLiteral("Batida extra"), T::kExtraTooltip};
    }
    return {PontoBadgeTipo::modo, QStringLiteral("?"), QString()};
}

// Who and when.
void preencherQuemQuando(PontoRegistroLinha &linha, const QJsonObject &registro, const PontoRegistroLinhaContexto &ctx,
                         const std::optional<QDateTime> &quando, const QString &bruto) {
    const QString ref = refRegistro(registro);
    const std::optional<QString> nome = resolverNomeRegistro(registro, ctx.nomesPorRef);
    linha.temNome = nome && !nome->isEmpty();
    linha.referenciaFmt = ref.isEmpty() ? T::kSemValor : formatarCpfPonto(ref);
    linha.titulo = linha.temNome ? *nome : (!ref.isEmpty() ? linha.referenciaFmt : T::kRegistro);
    if (quando) {
        linha.dataHoraTexto = quando->toString(kPontoFormatoDataHora);
        linha.horaTexto = quando->toString(kPontoFormatoHora);
        linha.dataTexto = quando->toString(kPontoFormatoData);
    } else {
        linha.dataHoraTexto = bruto.isEmpty() ? T::kSemValor : bruto;
        linha.horaTexto = pontoHoraTextoBruto(bruto);
        linha.dataTexto = pontoDataTextoBruto(bruto);
    }
    QStringList principal{linha.titulo};
    // A bare "-" beside the name says nothing.
    if (linha.temNome && linha.referenciaFmt != T::kSemValor) {
        principal.append(linha.referenciaFmt);
    }
    principal.append(linha.dataHoraTexto);
    linha.textoCompacto = linhaJuntar(principal);
}

// What the tab knows of the punch.
struct ConhecidoDaBatida {
    std::optional<BatidaClassificada> classificada;
    std::optional<PontoRegistroMetadados> metadados;
    std::optional<DesvioBatida> desvio;
};

ConhecidoDaBatida conhecidoDaBatida(std::optional<qint64> id, const PontoRegistroLinhaContexto &ctx) {
    ConhecidoDaBatida conhecido;
    if (id) {
        if (auto it = ctx.classificacao.constFind(*id); it != ctx.classificacao.cend()) {
            conhecido.classificada = *it;
        }
        if (auto it = ctx.metadados.constFind(*id); it != ctx.metadados.cend()) {
            conhecido.metadados = *it;
        }
        if (auto it = ctx.desvios.constFind(*id); it != ctx.desvios.cend()) {
            conhecido.desvio = *it;
        }
    }
    return conhecido;
}

// Status.
struct StatusDaBatida {
    bool pendente = false;
    bool confirmada = false;
    std::optional<QString> categoria;
    std::optional<QString> motivoInvalidacao;
    std::optional<QString> invalidadoPor;
    std::optional<QString> confirmadoPor;
    std::optional<QString> incluidoPor;
    std::optional<QString> motivoManual;
};

StatusDaBatida statusDaBatida(const QJsonObject &registro, bool invalidada) {
    using Status = PontoRegistroStatusHelper;
    StatusDaBatida status;
    status.pendente = invalidada && Status::pendenteConfirmacaoRh(registro);
    status.confirmada = invalidada && Status::justificativaConfirmada(registro);
    status.categoria = Status::categoriaInvalidacaoRotulo(registro);
    status.motivoInvalidacao = Status::motivoInvalidacao(registro);
    status.invalidadoPor = Status::usuarioInvalidacaoLogin(registro);
    status.confirmadoPor = Status::usuarioConfirmacaoLogin(registro);
    status.incluidoPor = Status::usuarioInclusaoLogin(registro);
    status.motivoManual = Status::motivoManual(registro);
    return status;
}

// Badges.
void preencherBadges(PontoRegistroLinha &linha, const StatusDaBatida &status, const ConhecidoDaBatida &conhecido,
                     const std::optional<QString> &rotuloModo, const std::optional<QDateTime> &quando) {
    QList<PontoBadge> statusCompacto;
    QList<PontoBadge> statusCartao;
    if (linha.invalidada) {
        statusCompacto.append({PontoBadgeTipo::invalidada, T::kInvalidada, QString()});
        statusCartao.append(
            {PontoBadgeTipo::invalidada, T::kInvalidada, status.categoria.value_or(T::kBatidaInvalidada)});
        if (status.categoria) {
            const PontoBadge badge{PontoBadgeTipo::categoria, *status.categoria, QString()};
            statusCompacto.append(badge);
            statusCartao.append(badge);
        }
        if (status.pendente) {
            const PontoBadge badge{PontoBadgeTipo::pendenteRh, T::kPendenteRh, QString()};
            statusCompacto.append(badge);
            statusCartao.append(badge);
        } else if (status.confirmada) {
            statusCompacto.append({PontoBadgeTipo::confirmadaRh, T::kConfirmadaRh, QString()});
            statusCartao.append({PontoBadgeTipo::confirmadaRh, T::kConfirmadaRh,
                                 status.confirmadoPor ? T::kConfirmadoPor + *status.confirmadoPor
                                                      : T::kConfirmadoPeloRh});
        }
    }
    std::optional<PontoBadge> manual;
    if (linha.manual) {
        QStringList partes{T::kIncluidoManualmente};
        if (status.incluidoPor) {
            partes.append(T::kPor + *status.incluidoPor);
        }
        if (status.motivoManual) {
            partes.append(T::kMotivo + *status.motivoManual);
        }
        manual = PontoBadge{PontoBadgeTipo::manual, T::kManual, linhaJuntar(partes)};
    }
    std::optional<PontoBadge> badgeModo;
    if (rotuloModo && !linha.manual) {
        badgeModo = PontoBadge{PontoBadgeTipo::modo, *rotuloModo, QString()};
    }
    std::optional<PontoBadge> badgeTipo;
    if (conhecido.classificada && !linha.invalidada) {
        if (linha.duplicata) {
            const std::optional<QString> base = conhecido.metadados->duplicataBaseFmt();
            badgeTipo = PontoBadge{PontoBadgeTipo::duplicada, T::kDuplicada,
                                   T::kDuplicadaTooltip + base.value_or(T::kSemValor) + QLatin1Char(')')};
        } else {
            badgeTipo = linhaBadgeTipo(conhecido.classificada->tipo);
        }
    }
    std::optional<PontoBadge> badgeDesvio;
    const std::optional<DesvioBatida> &desvio = conhecido.desvio;
    if (desvio && desvio->status != DesvioTolerancia::ok && desvio->minutosForaTolerancia > 0) {
        badgeDesvio = PontoBadge{PontoBadgeTipo::desvio, desvio->rotuloCurto() + QLatin1Char(' ') + desvio->detalheCurto(),
                                 desvio->tooltip(quando ? quando->toString(kPontoFormatoHora) : T::kSemValor)};
    }

    linha.badgesAntesAcoes = statusCompacto;
    if (manual && !linha.invalidada) {
        linha.badgesAntesAcoes.append(*manual);
    }
    if (badgeModo && !linha.invalidada) {
        linha.badgesDepoisAcoes.append(*badgeModo);
    }
    if (badgeTipo) {
        linha.badgesDepoisAcoes.append(*badgeTipo);
    }
    if (badgeDesvio) {
        linha.badgesDepoisAcoes.append(*badgeDesvio);
    }

    linha.badgesCartao = statusCartao;
    for (const std::optional<PontoBadge> &badge : {manual, badgeModo, badgeTipo, badgeDesvio}) {
        if (badge) {
            linha.badgesCartao.append(*badge);
        }
    }
}

// Notes.
void preencherNotas(PontoRegistroLinha &linha, const StatusDaBatida &status) {
    if (linha.invalidada && (status.categoria || status.motivoInvalidacao || status.invalidadoPor ||
                             status.confirmadoPor || status.pendente)) {
        QStringList partes;
        if (status.invalidadoPor) {
            partes.append(T::kInvalidadoPor + *status.invalidadoPor);
        }
        if (status.motivoInvalidacao) {
            partes.append(*status.motivoInvalidacao);
        }
        if (status.confirmada && status.confirmadoPor) {
            partes.append(T::kConfirmadoPor + *status.confirmadoPor);
        }
        if (status.pendente) {
            partes.append(T::kAguardandoRh);
        }
        linha.notaInvalidacao = linhaJuntar(partes);
    }
    if (linha.manual && (status.incluidoPor || status.motivoManual)) {
        QStringList partes;
        if (status.incluidoPor) {
            partes.append(T::kIncluidoPor + *status.incluidoPor);
        }
        if (status.motivoManual) {
            partes.append(*status.motivoManual);
        }
        linha.notaManual = linhaJuntar(partes);
    }
}

// Actions.
void preencherAcoes(PontoRegistroLinha &linha, const PontoRegistroLinhaContexto &ctx,
                    const std::optional<QDateTime> &quando, const QString &bruto, bool pendente) {
    linha.categoriaInicial =
        linha.duplicata ? PontoCategoriaInvalidacao::duplicata : PontoCategoriaInvalidacao::batidaIncorreta;
    if (!linha.id) {
        return;
    }
    if (quando) {
        linha.textoBatida = quando->toString(kPontoFormatoDataHora);
    } else {
        linha.textoBatida = bruto.isEmpty() ? QLatin1Char('#') + QString::number(*linha.id) : bruto;
    }
    linha.acoes.append({PontoRegistroAcao::historico, T::kHistorico});
    if (linha.invalidada) {
        if (pendente && ctx.gestorRh) {
            linha.acoes.append({PontoRegistroAcao::confirmarRh, T::kConfirmarInvalidacao});
        }
        linha.acoes.append({PontoRegistroAcao::reativar, T::kReativarBatida});
    } else {
        linha.acoes.append(
            {PontoRegistroAcao::invalidar, linha.duplicata ? T::kInvalidarDuplicata : T::kInvalidarBatida});
    }
}

}  // namespace

QString pontoHoraTextoBruto(const QString &bruto) {
    if (bruto.isEmpty()) {
        return T::kSemValor;
    }
    return bruto.size() < 16 ? bruto : bruto.mid(11).trimmed();
}

QString pontoDataTextoBruto(const QString &bruto) { return bruto.size() < 10 ? bruto : bruto.left(10); }

PontoRegistroLinha montarLinhaRegistro(const QJsonObject &registro, const PontoRegistroLinhaContexto &ctx) {
    using Status = PontoRegistroStatusHelper;
    PontoRegistroLinha linha;
    linha.detalheColaborador = ctx.detalheColaborador;
    linha.exibirIdentidadeColaborador = ctx.exibirIdentidadeColaborador;
    linha.id = PontoRegistro::id(registro);

    const std::optional<QDateTime> quando = PontoDataHora::parseRegistro(PontoRegistro::dataHora(registro));
    const QString bruto = PontoRegistro::texto(registro, ponto_registro_chaves::kDataHora);
    preencherQuemQuando(linha, registro, ctx, quando, bruto);

    const ConhecidoDaBatida conhecido = conhecidoDaBatida(linha.id, ctx);
    const std::optional<PontoRegistroMetadados> &metadados = conhecido.metadados;
    linha.duplicata = metadados && metadados->duplicata;
    const std::optional<PontoModoIdentificacao> modo = metadados ? metadados->modoIdentificacao : std::nullopt;
    // The tab measures only active punches, so an invalidated one has no
    // metadata: the record itself still tells a punch entered by hand.
    linha.manual = modo == PontoModoIdentificacao::manual || (!metadados && Status::inseridoManualmente(registro));
    const std::optional<QString> rotuloModo =
        modo ? std::optional<QString>(pontoModoIdentificacaoRotulo(*modo)) : std::nullopt;

    linha.invalidada = Status::isInvalidado(registro);
    const StatusDaBatida status = statusDaBatida(registro, linha.invalidada);
    preencherBadges(linha, status, conhecido, rotuloModo, quando);
    preencherNotas(linha, status);
    preencherAcoes(linha, ctx, quando, bruto, status.pendente);
    return linha;
}

}  // namespace qv
