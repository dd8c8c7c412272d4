#pragma once

#include "domain/entities/ponto_duplicata_sugestao.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace qv {

// The warning above the punch list about punches the clock most likely
// recorded twice, with one-step invalidation, the normal dialog, or ignoring
// them. It keeps no state: "Invalidar duplicata" and "Invalidar
// manualmente" call back with the first suggestion, "Ignorar" with them all.
// Hidden for an empty list.
class PontoDuplicataAlertaBanner : public QWidget {
    Q_OBJECT
public:
    PontoDuplicataAlertaBanner(QList<PontoDuplicataSugestao> sugestoes, QString formatoHora,
                               std::function<void(PontoDuplicataSugestao)> invalidar,
                               std::function<void(PontoDuplicataSugestao)> invalidarManual,
                               std::function<void(QList<PontoDuplicataSugestao>)> ignorar, QWidget *parent = nullptr);

    // The shown parts (tests); null for an empty list.
    QLabel *textoLabel() const { return m_texto; }

private:
    QLabel *m_texto = nullptr;
};

}  // namespace qv
