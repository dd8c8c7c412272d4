#pragma once

#include "services/ponto/ponto_marcacao.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace qv {

// Reads the standard time-record file (AFD) of a Brazilian electronic time
// clock into punches, one per punch line (type 3) in file order, with the
// employee's name from the file's employee lines (type 5). Every other line
// is passed over. Pure and callable on any thread; never fails on any content.
//
// A punch holds "data_hora" (local yyyy-MM-dd HH:mm:ss), "matricula_ponto" and
// "cpf_ponto" (11 digits), "nome_funcionario" when the file names the CPF,
// "tipo_registro" "3", "nsr" (integer) and "raw_payload" (the trimmed line).
//
// The file is read in one pass over views of the decoded text: no pattern, no
// temporary per field, each CPF, name and time stamp held once and shared by
// every punch that carries it.
class EvoAfdParser {
public:
    static QList<PontoMarcacao> lerMarcacoes(const QString &text);
    // The file as downloaded (see decodificar): what the import reads.
    static QList<PontoMarcacao> lerMarcacoesBytes(const QByteArray &bytes);
    // lerMarcacoesBytes on a worker thread, so a large file never holds the
    // UI thread; await the future (co_await with QCoro, or a watcher).
    static QFuture<QList<PontoMarcacao>> lerEmSegundoPlano(QByteArray bytes);

    // The punches as the service's punch records.
    static QList<QJsonObject> parse(const QString &text);
    static QList<QJsonObject> parseBytes(const QByteArray &bytes);

    // The file as downloaded: UTF-8 when the bytes are valid UTF-8, else
    // ISO-8859-1, the layout's code page.
    static QString decodificar(const QByteArray &bytes);

private:
    // The CPF field of twelve positions starting at `inicio`: " " or "0" and
    // eleven digits (aligned right), or eleven digits and " " (aligned left);
    // none for anything else.
    static std::optional<QStringView> lerCpf(QStringView linha, qsizetype inicio);
    // The employee's name from its field starting at `inicio`, trimmed; empty
    // when the field holds none or is not followed by the next field's digits.
    static QStringView lerNome(QStringView linha, qsizetype inicio);
};

}  // namespace qv
