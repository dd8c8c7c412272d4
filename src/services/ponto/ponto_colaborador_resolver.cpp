/*
 * Ties punches to registry employees by reducing both sides to a canonical reference or to a
 * numeric code. The map builders file active employees under every variant of their reference, so
 * that a lookup can try a punch's own variants and meet them. montarOpcoesColaboradores joins
 * those maps with the punches into one list of choices, and the two registroPertence functions
 * decide which punches a choice covers. Apart from a constant word set no state is kept, so maps
 * must be rebuilt when the registry list changes.
 */
#include "services/ponto/ponto_colaborador_resolver.h"

#include "core/utils/json_values.h"

#include <QSet>

#include <algorithm>

namespace qv {

namespace {

// Drops masks and any other sign: "12.3-4" gives "1234". A value without digits gives an empty
// text, which callers take as no reference. Only ASCII digits count.
QString digitosDoValor(const QJsonValue &value) {
    const QString texto = jsonTextForm(value);
    QString digitos;
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9') {
            digitos.append(c);
        }
    }
    return digitos;
}

// Zero and negative codes count as no code.
bool codigoValido(const std::optional<qint64> &codigo) { return codigo && *codigo >= 1; }

std::optional<QString> periodicidadeCadastro(const QJsonObject &funcionario) {
    const QJsonValue v =
        jsonFirstOf(funcionario, {"periodicidade_pagamento", "periodicidadePagamento", "periodicidade"});
    // Only an undefined value means no periodicity; a blank text comes back as an empty string,
    // not as none.
    if (v.isUndefined()) {
        return std::nullopt;
    }
    return jsonTextForm(v).trimmed();
}

}  // namespace

QString refRegistro(const QJsonObject &registro) {
    const QString ref = canonizarRefPonto(PontoRegistro::refBruta(registro).value_or(QString()));
    if (!ref.isEmpty()) {
        return ref;
    }
    const auto codigo = PontoRegistro::codigoFuncionario(registro);
    // refFuncionarioCadastro falls back in the same way, so a punch and an employee that share
    // nothing but the code still arrive at the same reference.
    return codigoValido(codigo) ? refDoCodigoPonto(*codigo) : QString();
}

std::optional<qint64> codigoFuncionarioRegistro(const QJsonObject &registro) {
    return PontoRegistro::codigoFuncionario(registro);
}

std::optional<QString> resolverNomeRegistro(const QJsonObject &registro, const QHash<QString, QString> &nomesPorRef) {
    if (auto nome = PontoRegistro::nomeFuncionario(registro)) {
        return nome;
    }
    // Starts from the raw reference and widens it to its variants, while
    // montarMapaNomesFuncionarios has stored the name under the variants of the registry's
    // reference. An empty name in the map does not end the search.
    for (const QString &variante : variantesRefPonto(PontoRegistro::refBruta(registro).value_or(QString()))) {
        const auto it = nomesPorRef.constFind(variante);
        if (it != nomesPorRef.cend() && !it->isEmpty()) {
            return *it;
        }
    }
    return std::nullopt;
}

QString refFuncionarioCadastro(const QJsonObject &funcionario) {
    // The order is the precedence: the number registered for the clock beats the document, and
    // both beat the enrolment number. A field whose digits canonise to nothing passes the turn to
    // the next.
    for (const char *chave : {"cpf_ponto", "cpf_cnpj", "matricula_ponto"}) {
        const QString ref = canonizarRefPonto(digitosDoValor(funcionario.value(QLatin1String(chave))));
        if (!ref.isEmpty()) {
            return ref;
        }
    }
    const auto codigo = codigoFuncionarioCadastro(funcionario);
    return codigoValido(codigo) ? refDoCodigoPonto(*codigo) : QString();
}

std::optional<qint64> codigoFuncionarioCadastro(const QJsonObject &funcionario) {
    return pontoCodigoDoValor(funcionario.value(QLatin1String("codigo")));
}

bool funcionarioAtivoPonto(const QJsonObject &funcionario) {
    const QJsonValue ativo = funcionario.value(QLatin1String("ativo"));
    // A missing flag means active, so an employee map without the field does not lose people from
    // the lists.
    if (!jsonIsPresent(ativo)) {
        return true;
    }
    if (ativo.isBool()) {
        return ativo.toBool();
    }
    static const QSet<QString> kAtivos{QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("1"),
                                       QStringLiteral("ativo"), QStringLiteral("ativado")};
    // "false", "f", "0", "inativo" and any unknown word all hide the employee.
    return kAtivos.contains(jsonTextForm(ativo).trimmed().toLower());
}

QHash<QString, QString> montarMapaNomesFuncionarios(const QList<QJsonObject> &funcionarios) {
    QHash<QString, QString> nomes;
    for (const QJsonObject &f : funcionarios) {
        if (!funcionarioAtivoPonto(f)) {
            continue;
        }
        const QString nome = jsonTextForm(f.value(QLatin1String("nome"))).trimmed();
        const QString ref = refFuncionarioCadastro(f);
        // An employee without a name adds no entry, so a nameless row cannot blank out a name
        // stored earlier.
        if (nome.isEmpty() || ref.isEmpty()) {
            continue;
        }
        for (const QString &variante : variantesRefPonto(ref)) {
            nomes.insert(variante, nome);
        }
        // Adds the code's reference beside the document's, so the name is also found by a
        // reference made from the code.
        if (const auto codigo = codigoFuncionarioCadastro(f)) {
            nomes.insert(refDoCodigoPonto(*codigo), nome);
        }
    }
    return nomes;
}

QHash<qint64, QString> montarRefPorCodigo(const QList<QJsonObject> &funcionarios) {
    QHash<qint64, QString> refs;
    for (const QJsonObject &f : funcionarios) {
        const auto codigo = codigoFuncionarioCadastro(f);
        if (!funcionarioAtivoPonto(f) || !codigoValido(codigo)) {
            continue;
        }
        const QString ref = refFuncionarioCadastro(f);
        if (!ref.isEmpty()) {
            // When a code is repeated the last reference stays, and montarOpcoesColaboradores then
            // uses it for every row with that code.
            refs.insert(*codigo, ref);
        }
    }
    return refs;
}

// Inactive employees and codes below 1 are skipped, so the codes returned are 1 or more and belong
// to active employees.
QHash<QString, qint64> montarCodigoPorRef(const QList<QJsonObject> &funcionarios) {
    QHash<QString, qint64> codigos;
    for (const QJsonObject &f : funcionarios) {
        const auto codigo = codigoFuncionarioCadastro(f);
        if (!funcionarioAtivoPonto(f) || !codigoValido(codigo)) {
            continue;
        }
        const QString ref = refFuncionarioCadastro(f);
        if (ref.isEmpty()) {
            continue;
        }
        const QString documento = digitosDoValor(f.value(QLatin1String("cpf_cnpj")));
        const QString documentoCanonico = canonizarRefPonto(documento);
        for (const QString &variante : variantesRefPonto(ref)) {
            // Say employee 5 uses number N on the clock and N is the document of employee 8, who
            // also goes by it. If 5 comes first, N maps to 5 until 8 overwrites it here; if 8
            // comes first, 5 finds N taken in the branch below and leaves it. Either way N ends at
            // 8.
            if (!documento.isEmpty() && canonizarRefPonto(variante) == documentoCanonico) {
                codigos.insert(variante, *codigo);
            } else if (!codigos.contains(variante)) {
                codigos.insert(variante, *codigo);
            }
        }
        const QString propria = refDoCodigoPonto(*codigo);
        // Taken only when free, so a code's reference does not displace an entry already stored
        // for another employee.
        if (!codigos.contains(propria)) {
            codigos.insert(propria, *codigo);
        }
    }
    return codigos;
}

QList<PontoColaboradorOpcao> montarOpcoesColaboradores(const QList<QJsonObject> &funcionarios,
                                                       const QHash<QString, QString> &nomesPorRef,
                                                       const QList<QJsonObject> &registros) {
    const QHash<qint64, QString> refPorCodigo = montarRefPorCodigo(funcionarios);
    const QHash<QString, qint64> codigoPorRef = montarCodigoPorRef(funcionarios);

    // Registry choices by code, in first-insertion order; a repeated code
    // replaces the choice in its place.
    QList<PontoColaboradorOpcao> cadastro;
    // Points into `cadastro`, whose elements are appended or replaced but not removed, so
    // positions stay valid. Further down it also serves as the set of codes that already have a
    // choice.
    QHash<qint64, qsizetype> posicaoPorCodigo;
    for (const QJsonObject &f : funcionarios) {
        const auto codigo = codigoFuncionarioCadastro(f);
        if (!funcionarioAtivoPonto(f) || !codigoValido(codigo)) {
            continue;
        }
        const QString ref = refPorCodigo.value(*codigo, refFuncionarioCadastro(f));
        if (ref.isEmpty()) {
            continue;
        }
        QString nome = jsonTextForm(f.value(QLatin1String("nome"))).trimmed();
        // A nameless employee is still offered, shown by the formatted reference.
        if (nome.isEmpty()) {
            nome = formatarCpfPonto(ref);
        }
        PontoColaboradorOpcao opcao{ref, nome, codigo, periodicidadeCadastro(f)};
        // Rows with codes 7, 9 and 7 give two choices: the third row takes over the first place
        // and 9 stays second.
        const auto it = posicaoPorCodigo.constFind(*codigo);
        if (it != posicaoPorCodigo.cend()) {
            cadastro[*it] = std::move(opcao);
        } else {
            posicaoPorCodigo.insert(*codigo, cadastro.size());
            cadastro.append(std::move(opcao));
        }
    }

    // Employees seen only on punches, by reference, in first-seen order.
    QList<PontoColaboradorOpcao> somenteRegistros;
    QSet<QString> refsVistas;
    for (const QJsonObject &registro : registros) {
        const QString ref = refRegistro(registro);
        if (ref.isEmpty()) {
            continue;
        }
        const auto codigoRegistro = PontoRegistro::codigoFuncionario(registro);
        // The punch's own code is tried first; if it already has a choice, the punch adds none,
        // whatever its reference says.
        if (codigoValido(codigoRegistro) && posicaoPorCodigo.contains(*codigoRegistro)) {
            continue;
        }
        std::optional<qint64> codigoCadastro;
        // The punch may carry no code, or one the registry does not list, so its reference is now
        // looked up variant by variant. The first variant known gives the code.
        for (const QString &variante : variantesRefPonto(ref)) {
            const auto it = codigoPorRef.constFind(variante);
            if (it != codigoPorRef.cend() && *it >= 1) {
                codigoCadastro = *it;
                break;
            }
        }
        if (codigoCadastro && posicaoPorCodigo.contains(*codigoCadastro)) {
            continue;
        }
        if (refsVistas.contains(ref)) {
            continue;
        }
        // Only the first punch of each reference gets here, so it alone supplies the name and code
        // of the choice.
        refsVistas.insert(ref);
        const QString nome = resolverNomeRegistro(registro, nomesPorRef).value_or(formatarCpfPonto(ref));
        somenteRegistros.append({ref, nome, codigoRegistro ? codigoRegistro : codigoCadastro, std::nullopt});
    }

    QList<PontoColaboradorOpcao> opcoes = cadastro + somenteRegistros;
    // Stability matters for equal names: registry choices were placed first and stay ahead of
    // those known only from punches.
    std::stable_sort(opcoes.begin(), opcoes.end(), [](const PontoColaboradorOpcao &a, const PontoColaboradorOpcao &b) {
        return a.nome.toLower() < b.nome.toLower();
    });
    return opcoes;
}

std::optional<PontoColaboradorOpcao> opcaoColaboradorPorChave(const QList<PontoColaboradorOpcao> &opcoes,
                                                              const std::optional<QString> &chave) {
    if (!chave || chave->isEmpty()) {
        return std::nullopt;
    }
    for (const PontoColaboradorOpcao &opcao : opcoes) {
        if (opcao.chaveSeletor() == *chave) {
            return opcao;
        }
    }
    return std::nullopt;
}

bool registroPertenceColaborador(const QJsonObject &registro, const QString &ref,
                                 std::optional<qint64> codigoFuncionario) {
    const auto codigoRegistro = PontoRegistro::codigoFuncionario(registro);
    // When both codes are valid they settle the matter alone: codes 5 and 8 do not match even if
    // the references are equal.
    if (codigoValido(codigoFuncionario) && codigoValido(codigoRegistro)) {
        return *codigoFuncionario == *codigoRegistro;
    }
    const QString alvo = canonizarRefPonto(ref);
    // Without a target reference there is no filter, so callers that want no match must not pass
    // an empty one.
    if (alvo.isEmpty()) {
        return true;
    }
    const QString refDoRegistro = refRegistro(registro);
    if (refDoRegistro == alvo) {
        return true;
    }
    // Second chance for a punch whose reference differs in form: each variant is canonised before
    // comparing, because the target was.
    const QStringList variantes = variantesRefPonto(refDoRegistro);
    return std::any_of(variantes.cbegin(), variantes.cend(),
                       [&](const QString &v) { return canonizarRefPonto(v) == alvo; });
}

bool registroPertenceChaveSeletor(const QJsonObject &registro, const QString &chave,
                                  const QList<PontoColaboradorOpcao> &opcoes) {
    // A listed choice supplies both reference and code, so the code comparison can apply; the
    // fallbacks below have one or the other. They serve a key whose choice has left the list.
    if (const auto opcao = opcaoColaboradorPorChave(opcoes, chave)) {
        return registroPertenceColaborador(registro, opcao->ref, opcao->codigo);
    }
    if (chave.startsWith(u"ref:")) {
        // Skips the four characters of the prefix: "ref:123" is matched as "123".
        return registroPertenceColaborador(registro, chave.mid(4));
    }
    if (chave.startsWith(u"cod:")) {
        const auto codigo = pontoCodigoDoValor(QJsonValue(chave.mid(4)));
        const auto codigoRegistro = PontoRegistro::codigoFuncionario(registro);
        // Both codes must be readable. A punch without a code does not match here, and no
        // comparison by reference follows.
        return codigo && codigoRegistro && *codigo == *codigoRegistro;
    }
    return registroPertenceColaborador(registro, chave);
}

}  // namespace qv
