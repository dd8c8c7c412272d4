#pragma once

// Who received a withdrawal and the badge shown for it, shared by the
// withdrawals history and the protective-equipment delivery report.
#include <QJsonObject>
#include <QString>

namespace qv {

// The trimmed `funcionario_nome`, else the trimmed `usuario_login`, else empty.
QString destinatarioRetirada(const QJsonObject &retirada);

// The trimmed text of the first of `matricula_ponto`, `funcionario_matricula`
// and `cracha` that is present and not null (an empty first one wins over
// the later ones); empty when none is.
QString crachaRetirada(const QJsonObject &retirada);

}  // namespace qv
