#pragma once

#include "domain/entities/employee.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "domain/entities/tipo_batida_ponto.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

// How an employee is known to the yard's time clock, the link records the
// employee's time-clock panel writes and reads, and the texts of its punch
// rows. No widget: employees/widgets/employee_ponto_panel shows them.

struct EmployeePontoPanelTexts {
    static inline const QString kMatricula = QStringLiteral("Matrícula no relógio: ");
    static inline const QString kSemMatricula = QStringLiteral("—");
    static inline const QString kDispositivo = QStringLiteral("Dispositivo: ");
    static inline const QString kSemDispositivo =
        QStringLiteral("Nenhum dispositivo padrão. Configure em Configurações > Dispositivos de ponto.");
    static inline const QString kAvisoHttp = QStringLiteral(
        "Envio ao REP usa HTTP (porta 80). A biometria facial e cadastrada no menu do proprio equipamento.");
    static inline const QString kVerRegistrosPonto = QStringLiteral("Ver registros de ponto");
    static inline const QString kVerRegistros = QStringLiteral("Ver registros");
    static inline const QString kEnviar = QStringLiteral("Enviar ao ponto");
    static inline const QString kCapturarBiometria = QStringLiteral("Capturar face/biometria");
    static inline const QString kCapturarFace = QStringLiteral("Capturar face");
    static inline const QString kEscala = QStringLiteral("Configurar escala");
    static inline const QString kHistorico = QStringLiteral("Histórico de envio");
    static inline const QString kDispositivoSemNome = QStringLiteral("Dispositivo");
    static inline const QString kStatus = QStringLiteral("Status: ");
    static inline const QString kCadastreDispositivo = QStringLiteral("Cadastre um dispositivo de ponto padrão.");
    static inline const QString kInformeCpfOuCodigo =
        QStringLiteral("Informe CPF ou codigo do colaborador para ver o ponto.");
    static inline const QString kAcoes = QStringLiteral("Acoes");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kStatusOk = QStringLiteral("ok");
    static inline const QString kStatusErro = QStringLiteral("erro");
};

// The employee's reference on the clock: the CPF's digits when there are
// exactly 11, else the code padded to four digits (7 is "0007"); empty with
// neither.
QString employeePontoRef(const Employee &employee);

// "Nome (host:porta)".
QString employeePontoDispositivoRotulo(const PontoDispositivoConfig &dispositivo);

// What one send or capture writes as the employee's link to the device. None
// without an employee code or a device id the service knows (its own id, else
// a local id that is a whole number): nothing is written then.
struct EmployeePontoVinculoEnvio {
    QString status;
    std::optional<bool> temBiometria;
    std::optional<QString> ultimoErro;
};
std::optional<QJsonObject> employeePontoVinculoBody(const Employee &employee, const PontoDispositivoConfig &dispositivo,
                                                    const EmployeePontoVinculoEnvio &envio);

// A link as the history lists it: the device's name ("Dispositivo" when it
// has none) and "Status: " with the status ("—" when none), then a line with
// the last error when there is one.
QString employeePontoVinculoTitulo(const QJsonObject &vinculo);
QString employeePontoVinculoSubtitulo(const QJsonObject &vinculo);

// One punch row of the employee's punches.
struct EmployeePontoRegistroLinha {
    bool bloqueado = false;   // "INVALIDO" or "INVALIDADO"
    QString dataHora;         // dd/MM/yyyy HH:mm, "-" when the time does not read
    QString detalhe;          // the punch type and a status other than "ATIVO", joined by " · "

    bool operator==(const EmployeePontoRegistroLinha &other) const = default;
};
EmployeePontoRegistroLinha employeePontoRegistroLinha(const QJsonObject &registro,
                                                      const QHash<qint64, BatidaClassificada> &classificacao);

}  // namespace qv
