#pragma once

// The date-time field of the allocation and pick-up dialogs: read-only, with
// its label and a calendar icon, showing "dd/MM/yyyy HH:mm". A tap asks a day
// and then a time; a cancelled day changes nothing, a cancelled time keeps the
// previous hour and minute.
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QToolButton;

namespace qv {

struct CacambasDataHoraTexts {
    static inline const QString kSelecionarData = QStringLiteral("Selecionar data");
    static inline const QString kSelecionarHorario = QStringLiteral("Selecionar horário");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kConfirmar = QStringLiteral("Confirmar");
};

// A day (1 January 2020 to 1 January 2100) then a time; none when the day is
// cancelled or the context is gone before the time is asked.
QCoro::Task<std::optional<QDateTime>> selecionarDataHoraPtBr(QWidget *context, QDateTime atual);

class CacambasDataHoraField : public QWidget {
    Q_OBJECT
public:
    CacambasDataHoraField(QString rotulo, QDateTime valor, QWidget *parent = nullptr);

    QDateTime valor() const { return m_valor; }
    void setValor(const QDateTime &valor);
    QString textoMostrado() const;
    QToolButton *botao() const { return m_botao; }

Q_SIGNALS:
    void valorChanged(const QDateTime &valor);

private:
    QCoro::Task<> escolher();

    QDateTime m_valor;
    QLabel *m_rotulo = nullptr;
    QToolButton *m_botao = nullptr;
    bool m_escolhendo = false;
};

}  // namespace qv
