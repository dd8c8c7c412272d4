/*
 * Carries an address between three shapes: a stored JSON row, the editable form, and the input
 * handed to the data source. A row or an empty start gives the form, the postal-code lookup and
 * the map pin write into that same form, and the send functions turn it into the request.
 * Coordinates stay text in the form and become numbers only when a point or a request is built.
 * The list side reads rows directly: the card texts double as the text the search looks through.
 * No state is kept here between calls; the form passed by reference is what changes.
 */
#include "presentation/features/sales/cacambas/state/cacambas_enderecos_rules.h"

#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"

#include <QJsonValue>
#include <QStringList>

namespace qv::cacambas {

namespace {

// Empty parts are dropped before joining so no separator is doubled: "Rua A", "" and "Centro" with
// ", " give "Rua A, Centro". A part made only of blanks counts as text, so a caller that wants it
// dropped trims first. With nothing kept the result is empty, which cartaoEndereco tests to choose
// its fallback texts.
QString juntarNaoVaziosEndereco(const QStringList &parts, const QString &separator) {
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty()) {
            kept.append(part);
        }
    }
    return kept.join(separator);
}

const QString kSeparadorCartaoEndereco = QStringLiteral(" · ");

}  // namespace

FormularioEndereco formularioEnderecoCadastro() { return {}; }

FormularioEndereco formularioEnderecoEdicao(const QJsonObject &row) {
    FormularioEndereco form;
    form.id = endereco::id(row);
    const qint64 cliente = endereco::clienteId(row);
    // An id below 1 leaves the optional unset, so the form has one way to say "no client".
    if (cliente >= 1) {
        form.clienteId = cliente;
    }
    form.principal = endereco::principal(row);
    form.nomeLocal = endereco::nomeLocal(row);
    form.rua = endereco::rua(row);
    form.numero = endereco::numero(row);
    form.complemento = endereco::complemento(row);
    form.bairro = endereco::bairro(row);
    form.cidade = endereco::cidade(row);
    form.uf = normalizarUfBrasil(endereco::uf(row));
    form.cep = endereco::cep(row);
    form.latitude = toText(row.value(QLatin1String("latitude")));
    form.longitude = toText(row.value(QLatin1String("longitude")));
    return form;
}

QList<OpcaoClienteEndereco> opcoesClienteEndereco(const QList<ContactSummary> &clientes) {
    QList<OpcaoClienteEndereco> opcoes;
    for (const ContactSummary &cliente : clientes) {
        if (!cliente.id) {
            continue;
        }
        bool ok = false;
        // The conversion must consume the whole text: " 12 " gives 12, while "12a", an empty text
        // or a number too large for 64 bits clears ok and the client is skipped.
        const qint64 id = cliente.id->trimmed().toLongLong(&ok);
        if (ok && id >= 1) {
            opcoes.append({id, cliente.nome});
        }
    }
    return opcoes;
}

// Wrapping the text in a JSON value sends typed and stored coordinates through the same reader.
std::optional<double> lerCoordenadaEndereco(const QString &text) { return toDouble(QJsonValue(text)); }

// The fixed format avoids exponents, so 0.00001 becomes "0.000010" and not "1e-05". The decimal
// mark is a point whatever the locale, which lerCoordenadaEndereco needs to read the text back.
QString textoCoordenadaEndereco(double value) { return QString::number(value, 'f', 6); }

QString linhaCoordenadasEndereco(const FormularioEndereco &form) {
    const QString lat = form.latitude.trimmed();
    const QString lon = form.longitude.trimmed();
    // One coordinate alone is shown as none, since a point needs both.
    if (lat.isEmpty() || lon.isEmpty()) {
        return CacambasEnderecosTexts::semCoordenadas;
    }
    return QStringLiteral("Latitude: ") + lat + QStringLiteral(" · Longitude: ") + lon;
}

// The form's id is not copied into the input, so the sender of an edit takes it from the form. The
// client is passed on unchecked; envioCadastroEndereco adds that check for a new address.
SalesLocalDataSource::EnderecoInput envioEndereco(const FormularioEndereco &form) {
    SalesLocalDataSource::EnderecoInput input;
    input.clienteId = form.clienteId;
    input.nomeLocal = form.nomeLocal;
    input.rua = form.rua;
    input.numero = form.numero;
    input.complemento = form.complemento;
    input.bairro = form.bairro;
    input.cidade = form.cidade;
    input.uf = normalizarUfBrasil(form.uf);
    input.cep = form.cep;
    // Text that does not read stays unset instead of turning into 0, which would be a real place
    // on the map.
    input.latitude = lerCoordenadaEndereco(form.latitude);
    input.longitude = lerCoordenadaEndereco(form.longitude);
    input.principal = form.principal;
    return input;
}

std::variant<SalesLocalDataSource::EnderecoInput, QString> envioCadastroEndereco(const FormularioEndereco &form) {
    // The presence test comes first because reading an unset optional is undefined.
    if (!form.clienteId || *form.clienteId < 1) {
        return CacambasEnderecosTexts::semCliente;
    }
    return envioEndereco(form);
}

bool cepDigitadoPedeConsulta(const QString &fieldText, const QString &ultimoCepConsultado) {
    const QString digits = onlyDigits(fieldText);
    // "01310-1" has six digits and waits; "01310-100" gives "01310100" and asks for a lookup. Once
    // the caller remembers the digits returned by aplicarCepEncontrado, the reformatted code
    // written into the field does not start a second one.
    return digits.size() == 8 && digits != ultimoCepConsultado;
}

QString aplicarCepEncontrado(FormularioEndereco &form, const CepConsulta &consulta) {
    form.rua = consulta.logradouro.value_or(QString());
    form.bairro = consulta.bairro.value_or(QString());
    form.cidade = consulta.localidade.value_or(QString());
    form.uf = normalizarUfBrasil(consulta.uf.value_or(QString()));
    const QString complemento = consulta.complemento.value_or(QString());
    // A complement already typed describes this particular address, so the lookup's general one
    // does not replace it.
    if (form.complemento.trimmed().isEmpty() && !complemento.isEmpty()) {
        form.complemento = complemento;
    }
    // The result's code is used only when it is exactly 8 characters long. One written "01310-100"
    // has 9, so the first 8 digits of the form's own code are taken instead. This must read
    // form.cep before the next line replaces it.
    const QString digits = consulta.cep.size() == 8 ? consulta.cep : onlyDigits(form.cep).left(8);
    form.cep = formatCep(digits);
    return digits;
}

void aplicarEnderecoGeocodificado(FormularioEndereco &form, const EnderecoGeocodificado &endereco) {
    // Blank values are skipped so a partial geocoding result does not erase what the user typed.
    // The value is stored as received; trimming serves only the test.
    const auto overwrite = [](QString &field, const QString &value) {
        if (!value.trimmed().isEmpty()) {
            field = value;
        }
    };
    overwrite(form.rua, endereco.rua);
    overwrite(form.numero, endereco.numero);
    overwrite(form.bairro, endereco.bairro);
    overwrite(form.cidade, endereco.cidade);
    if (!endereco.uf.trimmed().isEmpty()) {
        form.uf = normalizarUfBrasil(endereco.uf);
    }
    if (!endereco.cep.trimmed().isEmpty()) {
        const QString digits = onlyDigits(endereco.cep);
        // A code without exactly 8 digits is kept as received, because the "NNNNN-NNN" shape would
        // not fit it.
        form.cep = digits.size() == 8 ? formatCep(digits) : endereco.cep;
    }
    if (form.nomeLocal.trimmed().isEmpty() && !endereco.enderecoCompleto.trimmed().isEmpty()) {
        // "Av. Central, 100, Centro" gives "Av. Central"; a label without a comma is used whole.
        form.nomeLocal = endereco.enderecoCompleto.section(QLatin1Char(','), 0, 0).trimmed();
    }
}

void aplicarPinoEscolhido(FormularioEndereco &form, const GeoPoint &ponto,
                          const std::optional<EnderecoGeocodificado> &endereco) {
    // The coordinates are written even when no address was found for the pin, and the other fields
    // then keep their texts.
    form.latitude = textoCoordenadaEndereco(ponto.latitude);
    form.longitude = textoCoordenadaEndereco(ponto.longitude);
    if (endereco) {
        aplicarEnderecoGeocodificado(form, *endereco);
    }
}

QString consultaMapaDoFormulario(const FormularioEndereco &form) {
    // Each field is trimmed here because the join only drops truly empty parts.
    return juntarNaoVaziosEndereco({form.rua.trimmed(), form.numero.trimmed(), form.bairro.trimmed(),
                                    form.cidade.trimmed(), form.uf.trimmed()},
                                   QStringLiteral(", "));
}

std::optional<GeoPoint> pontoDoFormulario(const FormularioEndereco &form) {
    const std::optional<double> lat = lerCoordenadaEndereco(form.latitude);
    const std::optional<double> lon = lerCoordenadaEndereco(form.longitude);
    if (!lat || !lon) {
        return std::nullopt;
    }
    return GeoPoint{*lat, *lon};
}

// Unlike the form's query, this one also passes the place name and the stored description, so a
// row with little else filled in can still give the map something to search.
QString consultaMapaDoEndereco(const QJsonObject &row) {
    return composeAddressFromParts({endereco::nomeLocal(row), endereco::rua(row), endereco::numero(row),
                                    endereco::bairro(row), endereco::cidade(row), endereco::uf(row),
                                    endereco::enderecoDescricao(row)});
}

std::optional<GeoPoint> pontoDoEndereco(const QJsonObject &row) {
    const std::optional<double> lat = endereco::latitude(row);
    const std::optional<double> lon = endereco::longitude(row);
    if (!lat || !lon) {
        return std::nullopt;
    }
    return GeoPoint{*lat, *lon};
}

CartaoEnderecoTextos cartaoEndereco(const QJsonObject &row) {
    CartaoEnderecoTextos cartao;
    cartao.id = endereco::id(row);
    cartao.principal = endereco::principal(row);
    cartao.titulo = juntarNaoVaziosEndereco({endereco::nomeLocal(row), endereco::rua(row), endereco::numero(row)},
                                            kSeparadorCartaoEndereco);
    if (cartao.titulo.isEmpty()) {
        cartao.titulo = CacambasEnderecosTexts::semNomeRua;
    }
    cartao.detalhe = juntarNaoVaziosEndereco(
        {endereco::complemento(row), endereco::bairro(row), endereco::cidade(row), endereco::uf(row)},
        kSeparadorCartaoEndereco);
    if (cartao.detalhe.isEmpty()) {
        cartao.detalhe = CacambasEnderecosTexts::semDetalhes;
    }
    // The client is added after the fallback is chosen. A row with only a client therefore reads
    // "Sem complemento/bairro/cidade · Cliente: <name>"; adding it earlier would hide the
    // fallback.
    const QString cliente = endereco::nomeCliente(row);
    if (!cliente.isEmpty()) {
        cartao.detalhe += QStringLiteral(" · Cliente: ") + cliente;
    }
    return cartao;
}

QString tituloDialogoEnderecos(int count) {
    return QStringLiteral("Endereços cadastrados (") + QString::number(count) + QLatin1Char(')');
}

QList<QJsonObject> filtrarEnderecos(const QList<QJsonObject> &rows, const QString &busca) {
    // Both the search and the row text go through comparisonForm, so they are compared in the same
    // form. Splitting into words lets them match in any order and in different fields.
    const QStringList words = comparisonForm(busca).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return rows;
    }
    QList<QJsonObject> kept;
    for (const QJsonObject &row : rows) {
        const CartaoEnderecoTextos cartao = cartaoEndereco(row);
        // The postal code goes in as stored and as bare digits, so "01310-100" is also found by
        // "01310100". The blanks between parts keep a word from matching across the end of one and
        // the start of the next.
        const QString haystack = comparisonForm(cartao.titulo + QLatin1Char(' ') + cartao.detalhe + QLatin1Char(' ') +
                                                endereco::cep(row) + QLatin1Char(' ') +
                                                onlyDigits(endereco::cep(row)));
        bool all = true;
        for (const QString &word : words) {
            // Words match as substrings, so "cent" finds "Centro"; the first missing word rejects
            // the row.
            if (!haystack.contains(word)) {
                all = false;
                break;
            }
        }
        if (all) {
            kept.append(row);
        }
    }
    return kept;
}

QString mensagemConfirmarExclusaoEndereco(const QJsonObject &row) {
    QString rotulo = endereco::nomeLocal(row);
    // The id comes last, so the question names something even for a row without place name or
    // street.
    if (rotulo.isEmpty()) {
        rotulo = endereco::rua(row);
    }
    if (rotulo.isEmpty()) {
        rotulo = QLatin1Char('#') + QString::number(endereco::id(row));
    }
    return QStringLiteral("Excluir permanentemente o endereço ") + rotulo + QLatin1Char('?');
}

}  // namespace qv::cacambas
