#include "presentation/features/employees/state/ponto_duplicata_rules.h"

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_data_hora.h"

namespace qv {

using namespace Qt::StringLiterals;

QString rotuloHoraDuplicata(const PontoDuplicataSugestao &sugestao, const QString &formato) {
    const std::optional<QDateTime> quando = PontoDataHora::parseRegistro(PontoRegistro::valor(
        sugestao.registro, ponto_registro_chaves::kDataHora, ponto_registro_chaves::kDataHoraAlias));
    return quando ? quando->toString(formato) : u"-"_s;
}

QString textoAlertaDuplicatas(const QList<PontoDuplicataSugestao> &sugestoes, const QString &formato) {
    if (sugestoes.isEmpty()) {
        return {};
    }
    if (sugestoes.size() == 1) {
        const PontoDuplicataSugestao &unica = sugestoes.first();
        return u"Duplicata detectada ("_s + rotuloHoraDuplicata(unica, formato) + u" \u00B7 base "_s + unica.horaBase +
               u')';
    }
    return QString::number(sugestoes.size()) + u" duplicatas detectadas no periodo"_s;
}

QString mensagemConfirmarDuplicata(const PontoDuplicataSugestao &sugestao) {
    return u"A batida "_s + rotuloHoraDuplicata(sugestao, u"HH:mm"_s) +
           u" sera marcada como invalida (categoria Duplicata).\n\nBase proxima: "_s + sugestao.horaBase;
}

}  // namespace qv
