#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

namespace qv {

// Reads the standard time-record file (AFD) of a Brazilian electronic time
// clock into punch records, one per punch line (type 3) in file order, with
// the employee's name from the file's employee lines (type 5). Every other line
// is passed over. Pure and callable on any thread; never fails on any content.
//
// A record holds "data_hora" (local yyyy-MM-dd HH:mm:ss), "matricula_ponto" and
// "cpf_ponto" (11 digits), "nome_funcionario" when the file names the CPF,
// "tipo_registro" "3", "nsr" (integer) and "raw_payload" (the trimmed line).
class EvoAfdParser {
public:
    static QList<QJsonObject> parse(const QString &text);

    // The file as downloaded: UTF-8 when the bytes are valid UTF-8, else
    // ISO-8859-1, the layout's code page.
    static QString decodificar(const QByteArray &bytes);
    static QList<QJsonObject> parseBytes(const QByteArray &bytes);
    // parseBytes on a worker thread, so a large file never holds the UI
    // thread; await the future (co_await with QCoro, or a watcher).
    static QFuture<QList<QJsonObject>> parseEmSegundoPlano(QByteArray bytes);

private:
    // CPF to the first non-empty name its inclusion or alteration line gives.
    static QHash<QString, QString> extrairNomesColaboradores(const QList<QStringView> &linhas);
    // The CPF field of twelve positions starting at `inicio`: " " or "0" and
    // eleven digits (aligned right), or eleven digits and " " (aligned left);
    // none for anything else.
    static std::optional<QString> lerCpf(QStringView linha, qsizetype inicio);
    // The employee's name from its field starting at `inicio`, trimmed; empty
    // when the field holds none or is not followed by the next field's digits.
    static QString lerNome(QStringView linha, qsizetype inicio);
    // Type 3: NSR, "3", the date and time with its offset; the CPF follows.
    static const QRegularExpression &marcacao();
    // Type 5: NSR, "5", the date and time, "I" or "A"; the CPF follows.
    static const QRegularExpression &colaborador();
};

}  // namespace qv
