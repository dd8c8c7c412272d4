#pragma once

#include "presentation/widgets/dialog/quarv_dialog_frame.h"

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class QuarvStyledButton;

// The texts of the first manual import of a time clock.
namespace PontoImportarDesdeTexts {
inline const QString kTitulo = QStringLiteral("Importar registros do ponto");
inline const QString kExplicacao = QStringLiteral(
    "Primeira importacao: escolha a partir de qual data as batidas entram no sistema. Registros anteriores serao "
    "ignorados (util para descartar testes no equipamento). Nas proximas sincronizacoes, so entram registros novos.");
inline const QString kAjudaCalendario = QStringLiteral("Importar a partir de");
inline const QString kCancelar = QStringLiteral("Cancelar");
inline const QString kImportar = QStringLiteral("Importar");
}  // namespace PontoImportarDesdeTexts

// Asks from which day a time clock's punches enter the system, the first time
// it is imported by hand. The day starts as the one given (today on the
// tree's clock when that one is invalid).
class PontoImportarDesdeDialog : public QuarvDialogFrame {
    Q_OBJECT
public:
    PontoImportarDesdeDialog(QDate inicial, QString nomeDispositivo, QWidget *parent = nullptr);

    QDate data() const { return m_data; }
    QuarvStyledButton *botaoData() const { return m_botaoData; }

    // The calendar from 1 January 2020 to 365 days after today.
    QCoro::Task<> escolherData();

Q_SIGNALS:
    void dataMudou(QDate data);

private:
    QDate m_data;
    QuarvStyledButton *m_botaoData = nullptr;
};

// The chosen day (the caller imports from its 00:00, local time); none when
// cancelled or dismissed.
QCoro::Task<std::optional<QDate>> mostrarDialogoImportarDesde(QWidget *context, QDate inicial,
                                                              QString nomeDispositivo);

}  // namespace qv
