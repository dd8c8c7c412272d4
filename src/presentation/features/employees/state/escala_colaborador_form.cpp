/*
 * Splits an employee's weekly schedule in two for editing and joins it again for saving.
 * escalaParaEditor gives the week editor the times and flags, while valoresDiariosDaEscala keeps
 * each day's rate mode and rate in a hash; the weekday is the key that ties them together. The
 * rate functions return a changed copy of an entry, which the caller has to put back in the hash.
 * escalaParaSalvar merges both halves, so it needs the current days and the current hash.
 */
#include "presentation/features/employees/state/escala_colaborador_form.h"

#include "core/utils/money_cents.h"

#include <chrono>

namespace qv {

QString nomeDiaSemanaEscala(int diaSemana) {
    static const QStringList nomes{QStringLiteral("Segunda"), QStringLiteral("Terca"),  QStringLiteral("Quarta"),
                                   QStringLiteral("Quinta"),  QStringLiteral("Sexta"),  QStringLiteral("Sabado"),
                                   QStringLiteral("Domingo")};
    if (diaSemana < 1 || diaSemana > nomes.size()) {
        return {};
    }
    return nomes.at(diaSemana - 1);
}

QList<PontoJornadaDiaConfig> escalaParaEditor(const PontoEscalaConfig &escala) {
    QList<PontoJornadaDiaConfig> dias;
    dias.reserve(escala.dias.size());
    for (const PontoEscalaDiaConfig &dia : escala.dias) {
        PontoJornadaDiaConfig editado;
        editado.diaSemana = dia.diaSemana;
        editado.trabalha = dia.trabalha;
        editado.entrada = dia.entrada;
        editado.saidaIntervalo = dia.saidaIntervalo;
        editado.voltaIntervalo = dia.voltaIntervalo;
        editado.saida = dia.saida;
        editado.usaIntervalo = dia.usaIntervalo;
        dias.append(editado);
    }
    return dias;
}

QHash<int, PontoEscalaDiaConfig> valoresDiariosDaEscala(const PontoEscalaConfig &escala) {
    QHash<int, PontoEscalaDiaConfig> valores;
    for (const PontoEscalaDiaConfig &dia : escala.dias) {
        // If a weekday occurs twice, the later day replaces the earlier one.
        valores.insert(dia.diaSemana, dia);
    }
    return valores;
}

QList<PontoEscalaDiaConfig> mergeEditorComValores(const QList<PontoJornadaDiaConfig> &dias,
                                                  const QHash<int, PontoEscalaDiaConfig> &valores) {
    QList<PontoEscalaDiaConfig> resultado;
    resultado.reserve(dias.size());
    for (const PontoJornadaDiaConfig &dia : dias) {
        // Starts from the edited day because the hash entry still carries the times from when the
        // schedule was loaded; only mode and rate are taken from it. Days come out in the editor's
        // order, and a hash entry whose weekday is not among them is dropped.
        PontoEscalaDiaConfig base = PontoEscalaDiaConfig::fromJornadaDia(dia);
        const auto valor = valores.constFind(dia.diaSemana);
        if (valor != valores.constEnd()) {
            base.modoValorDiaria = valor->modoValorDiaria;
            base.valorDiaria = valor->valorDiaria;
        }
        resultado.append(base);
    }
    return resultado;
}

PontoEscalaDiaConfig valorDiarioDoDia(const QHash<int, PontoEscalaDiaConfig> &valores,
                                      const PontoJornadaDiaConfig &dia) {
    const auto valor = valores.constFind(dia.diaSemana);
    // The stored entry is returned whole, with the times it was loaded with, which is why
    // valorHoraDoDia takes the edited day as a separate argument.
    return valor != valores.constEnd() ? *valor : PontoEscalaDiaConfig::fromJornadaDia(dia);
}

std::optional<double> valorHoraDoDia(const PontoEscalaDiaConfig &valor, const PontoJornadaDiaConfig &dia) {
    if (valor.modoValorDiaria != kModoValorPersonalizado || !valor.valorDiaria || *valor.valorDiaria <= 0) {
        return std::nullopt;
    }
    // Expected time comes from the edited day, so the result follows each change of the times. A
    // rate of 120 over 480 minutes is 120 / 8 = 15 per hour; the test below keeps a day without
    // expected time from dividing by zero.
    const qint64 minutos = PontoEscalaDiaConfig::fromJornadaDia(dia).cargaEsperada().count();
    if (minutos < 1) {
        return std::nullopt;
    }
    return *valor.valorDiaria / (static_cast<double>(minutos) / 60.0);
}

QString textoInicialValorDiario(const PontoEscalaDiaConfig &valor) {
    if (!valor.valorDiaria || *valor.valorDiaria <= 0) {
        return {};
    }
    const std::optional<qint64> cents = moneyCents(*valor.valorDiaria);
    return cents ? moneyEditText(*cents) : QString();
}

std::optional<QString> erroValorDiario(const QString &texto) {
    const TypedNumber lido = readMoneyAmount(texto);
    if (lido.blank() || lido.ok()) {
        return std::nullopt;
    }
    return EscalaTexts::kValorDiarioInvalido;
}

PontoEscalaDiaConfig escolherModoValorDiario(const PontoEscalaDiaConfig &valor, const QString &modo) {
    if (modo == kModoValorPersonalizado) {
        // A first choice of "personalizado" stores a rate of 0, for which textoInicialValorDiario
        // gives an empty field and valorHoraDoDia no hourly value.
        return valor.copyWith(modo, valor.valorDiaria.value_or(0.0));
    }
    return valor.copyWith(modo);
}

PontoEscalaDiaConfig digitarValorDiario(const PontoEscalaDiaConfig &valor, const QString &texto) {
    const std::optional<double> lido = readMoneyAmount(texto).value();
    if (!lido) {
        return valor;
    }
    return valor.copyWith(kModoValorPersonalizado, *lido);
}

PontoEscalaConfig escalaParaSalvar(const PontoEscalaConfig &escala, qint64 codigoFuncionario,
                                   const PontoJornadaConfig &jornada, const QList<PontoJornadaDiaConfig> &dias,
                                   const QHash<int, PontoEscalaDiaConfig> &valores) {
    PontoEscalaConfig salvar;
    salvar.id = escala.id;
    salvar.nome = escala.nome;
    salvar.codigoFuncionario = codigoFuncionario;
    // A tolerance of 0 set on the schedule is kept; only an absent one falls back to the
    // company's.
    salvar.toleranciaMinutos = escala.toleranciaMinutos.value_or(jornada.toleranciaMinutos);
    salvar.dias = mergeEditorComValores(dias, valores);
    return salvar;
}

}  // namespace qv
