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

    // Who and when.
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

    // What the tab knows of the punch.
    std::optional<BatidaClassificada> classificada;
    std::optional<PontoRegistroMetadados> metadados;
    std::optional<DesvioBatida> desvio;
    if (linha.id) {
        if (auto it = ctx.classificacao.constFind(*linha.id); it != ctx.classificacao.cend()) {
            classificada = *it;
        }
        if (auto it = ctx.metadados.constFind(*linha.id); it != ctx.metadados.cend()) {
            metadados = *it;
        }
        if (auto it = ctx.desvios.constFind(*linha.id); it != ctx.desvios.cend()) {
            desvio = *it;
        }
    }
    linha.duplicata = metadados && metadados->duplicata;
    const std::optional<PontoModoIdentificacao> modo = metadados ? metadados->modoIdentificacao : std::nullopt;
    // The tab measures only active punches, so an invalidated one has no
    // metadata: the record itself still tells a punch entered by hand.
    linha.manual = modo == PontoModoIdentificacao::manual || (!metadados && Status::inseridoManualmente(registro));
    const std::optional<QString> rotuloModo =
        modo ? std::optional<QString>(pontoModoIdentificacaoRotulo(*modo)) : std::nullopt;

    // Status.
    linha.invalidada = Status::isInvalidado(registro);
    const bool pendente = linha.invalidada && Status::pendenteConfirmacaoRh(registro);
    const bool confirmada = linha.invalidada && Status::justificativaConfirmada(registro);
    const std::optional<QString> categoria = Status::categoriaInvalidacaoRotulo(registro);
    const std::optional<QString> motivoInvalidacao = Status::motivoInvalidacao(registro);
    const std::optional<QString> invalidadoPor = Status::usuarioInvalidacaoLogin(registro);
    const std::optional<QString> confirmadoPor = Status::usuarioConfirmacaoLogin(registro);
    const std::optional<QString> incluidoPor = Status::usuarioInclusaoLogin(registro);
    const std::optional<QString> motivoManual = Status::motivoManual(registro);

    // Badges.
    QList<PontoBadge> statusCompacto;
    QList<PontoBadge> statusCartao;
    if (linha.invalidada) {
        statusCompacto.append({PontoBadgeTipo::invalidada, T::kInvalidada, QString()});
        statusCartao.append({PontoBadgeTipo::invalidada, T::kInvalidada, categoria.value_or(T::kBatidaInvalidada)});
        if (categoria) {
            const PontoBadge badge{PontoBadgeTipo::categoria, *categoria, QString()};
            statusCompacto.append(badge);
            statusCartao.append(badge);
        }
        if (pendente) {
            const PontoBadge badge{PontoBadgeTipo::pendenteRh, T::kPendenteRh, QString()};
            statusCompacto.append(badge);
            statusCartao.append(badge);
        } else if (confirmada) {
            statusCompacto.append({PontoBadgeTipo::confirmadaRh, T::kConfirmadaRh, QString()});
            statusCartao.append({PontoBadgeTipo::confirmadaRh, T::kConfirmadaRh,
                                 confirmadoPor ? T::kConfirmadoPor + *confirmadoPor : T::kConfirmadoPeloRh});
        }
    }
    std::optional<PontoBadge> manual;
    if (linha.manual) {
        QStringList partes{T::kIncluidoManualmente};
        if (incluidoPor) {
            partes.append(T::kPor + *incluidoPor);
        }
        if (motivoManual) {
            partes.append(T::kMotivo + *motivoManual);
        }
        manual = PontoBadge{PontoBadgeTipo::manual, T::kManual, linhaJuntar(partes)};
    }
    std::optional<PontoBadge> badgeModo;
    if (rotuloModo && !linha.manual) {
        badgeModo = PontoBadge{PontoBadgeTipo::modo, *rotuloModo, QString()};
    }
    std::optional<PontoBadge> badgeTipo;
    if (classificada && !linha.invalidada) {
        if (linha.duplicata) {
            const std::optional<QString> base = metadados->duplicataBaseFmt();
            badgeTipo = PontoBadge{PontoBadgeTipo::duplicada, T::kDuplicada,
                                   T::kDuplicadaTooltip + base.value_or(T::kSemValor) + QLatin1Char(')')};
        } else {
            badgeTipo = linhaBadgeTipo(classificada->tipo);
        }
    }
    std::optional<PontoBadge> badgeDesvio;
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

    // Notes.
    if (linha.invalidada && (categoria || motivoInvalidacao || invalidadoPor || confirmadoPor || pendente)) {
        QStringList partes;
        if (invalidadoPor) {
            partes.append(T::kInvalidadoPor + *invalidadoPor);
        }
        if (motivoInvalidacao) {
            partes.append(*motivoInvalidacao);
        }
        if (confirmada && confirmadoPor) {
            partes.append(T::kConfirmadoPor + *confirmadoPor);
        }
        if (pendente) {
            partes.append(T::kAguardandoRh);
        }
        linha.notaInvalidacao = linhaJuntar(partes);
    }
    if (linha.manual && (incluidoPor || motivoManual)) {
        QStringList partes;
        if (incluidoPor) {
            partes.append(T::kIncluidoPor + *incluidoPor);
        }
        if (motivoManual) {
            partes.append(*motivoManual);
        }
        linha.notaManual = linhaJuntar(partes);
    }

    // Actions.
    linha.categoriaInicial =
        linha.duplicata ? PontoCategoriaInvalidacao::duplicata : PontoCategoriaInvalidacao::batidaIncorreta;
    if (!linha.id) {
        return linha;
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
    return linha;
}

}  // namespace qv
