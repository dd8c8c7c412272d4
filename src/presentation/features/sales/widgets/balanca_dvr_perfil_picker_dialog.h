#pragma once

#include "domain/entities/balanca_dvr_perfil.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;

namespace qv {

inline const QString kBalancaDvrPerfilPickerTitle = QStringLiteral("Perfil DVR da operacao (F2)");

// One profile of the picker: its icon (a check mark for the active one), the
// name and its two channels ("Canal 1 · Canal 2"). A click, Enter or Space
// chooses it.
class BalancaDvrPerfilPickerRow : public QWidget {
    Q_OBJECT
public:
    BalancaDvrPerfilPickerRow(BalancaDvrPerfil perfil, bool ativo, QWidget *parent = nullptr);

    const BalancaDvrPerfil &perfil() const { return m_perfil; }
    bool isAtivo() const { return m_ativo; }
    QString subtitle() const;

Q_SIGNALS:
    void chosen(const QString &perfilId);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BalancaDvrPerfil m_perfil;
    bool m_ativo = false;
};

// Lets the operator choose the operation's capture profile; the chosen one, or
// none on "Cancelar" (a tap outside does not close it). With no profile it
// returns none at once, showing nothing. The caller makes the choice active.
QCoro::Task<std::optional<BalancaDvrPerfil>> showBalancaDvrPerfilPickerDialog(QWidget *context);

}  // namespace qv
