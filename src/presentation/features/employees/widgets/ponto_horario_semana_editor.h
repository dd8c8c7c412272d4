#pragma once

#include "domain/entities/ponto_jornada_dia_config.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace qv {

// The working hours of a week, one expandable card per day (in the order
// given): the works flag, the break flag and the four times. It holds no days
// of its own: every change hands the whole new list to the change callback,
// and the owner gives the list back with setDias. Times are picked on the
// 24-hour dial; hidden times stay as they were when a day or its break goes
// off.
class PontoHorarioSemanaEditor : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QList<PontoJornadaDiaConfig> dias;
        std::function<void(QList<PontoJornadaDiaConfig>)> onChanged;
        bool editable = true;
        bool mostrarTolerancia = false;
        std::optional<int> toleranciaMinutos;  // 15 when none
        std::function<void(int)> onTolerancia;
    };

    explicit PontoHorarioSemanaEditor(Config config, QWidget *parent = nullptr);

    void setDias(QList<PontoJornadaDiaConfig> dias);
    void setEditable(bool editable);
    const QList<PontoJornadaDiaConfig> &dias() const { return m_config.dias; }

    // Whether the card at that position is open (tests, and kept across
    // rebuilds so a change does not fold the card being edited).
    bool cardAberto(int indice) const { return m_abertos.contains(indice); }
    void setCardAberto(int indice, bool aberto);

private:
    void rebuild();
    QWidget *card(int indice);
    QWidget *botaoHora(QWidget *parent, const QString &rotulo, const PontoHora &hora, int indice,
                       PontoHora PontoJornadaDiaConfig::*campo);
    void escolherHora(int indice, PontoHora PontoJornadaDiaConfig::*campo);
    void atualizarDia(int indice, const PontoJornadaDiaConfig &dia);

    Config m_config;
    QSet<int> m_abertos;
    QLineEdit *m_tolerancia = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

}  // namespace qv
