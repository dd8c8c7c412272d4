#pragma once

#include "domain/entities/ponto_dispositivo_config.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The employer's record a time clock keeps (company name, place, document
// and complement) as the form of the company dialog holds it, how it is
// filled from the service's company and from the device's own record, checked
// and sent. No widget: employees/widgets/empresa_rep_dialog shows it.

struct EmpresaRepTexts {
    static inline const QString kTitulo = QStringLiteral("Empresa no REP");
    static inline const QString kDica = QStringLiteral(
        "Dados do empregador no relógio. Se a gravação automática falhar, use o painel do equipamento se necessário.");
    static inline const QString kDispositivo = QStringLiteral("Dispositivo");
    static inline const QString kRazaoSocial = QStringLiteral("Razao social");
    static inline const QString kLocal = QStringLiteral("Local / endereco");
    static inline const QString kTipoDocumento = QStringLiteral("Tipo doc.");
    static inline const QString kTipoComplemento = QStringLiteral("Tipo compl.");
    static inline const QString kNumeroComplemento = QStringLiteral("Numero compl. (opcional)");
    static inline const QString kPainelWeb = QStringLiteral("Painel web");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kSalvar = QStringLiteral("Salvar no REP");
    static inline const QString kSalvando = QStringLiteral("Salvando...");
    static inline const QString kObrigatorio = QStringLiteral("Obrigatorio");
    static inline const QString kCpfInvalido = QStringLiteral("CPF invalido");
    static inline const QString kCnpjInvalido = QStringLiteral("CNPJ invalido");
    static inline const QString kSemDispositivo = QStringLiteral("Cadastre um dispositivo de ponto.");
    static inline const QString kGravado = QStringLiteral("Dados da empresa gravados no REP.");
    static inline const QString kErroTitulo = QStringLiteral("Nao foi possivel gravar no REP");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kAbrirPainel = QStringLiteral("Abrir painel web");
    static inline const QString kAbraManualmente = QStringLiteral("Abra manualmente: ");
};

struct EmpresaRepCampos {
    QString razaoSocial;
    QString local;
    QString tipoDocumento = QStringLiteral("cnpj");  // "cnpj" or "cpf"
    QString numeroDocumento;
    QString tipoComplemento = QStringLiteral("cno");  // "cno" or "cei"
    QString numeroComplemento;

    bool operator==(const EmpresaRepCampos &other) const = default;
};

// The device the dialog starts on: the first default one, else the first;
// none for no device.
std::optional<QString> dispositivoInicialEmpresaRep(const QList<PontoDispositivoConfig> &dispositivos);

// The service's company as a device record: its legal name (else its trade
// name), the address line, "cnpj" and its number (else its document).
QJsonObject empresaRepDoServico(const QJsonObject &empresa);
// Street (else "logradouro"), number, district, city and state (else
// "estado"), each trimmed, the non-empty ones joined by ", ".
QString enderecoEmpresaRep(const QJsonObject &empresa);

// Fills every text field from a company record (device or service keys): a
// key the record lacks empties its field; a document or complement kind
// other than the known ones leaves the kind as it was.
EmpresaRepCampos aplicarEmpresaMapRep(EmpresaRepCampos campos, const QJsonObject &empresa);

// The messages under the fields, none where the field is accepted.
struct EmpresaRepErros {
    std::optional<QString> razaoSocial;
    std::optional<QString> local;
    std::optional<QString> documento;

    bool valido() const { return !razaoSocial && !local && !documento; }
};
EmpresaRepErros validarEmpresaRep(const EmpresaRepCampos &campos);

// The record written to the device.
QJsonObject empresaRepPayload(const EmpresaRepCampos &campos);

// The device's web panel: "http://" + host + "/".
QString painelWebEmpresaRep(const QString &host);

}  // namespace qv
