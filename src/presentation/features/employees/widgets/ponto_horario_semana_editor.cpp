/*
 * Builds a fold-out panel per day from the list in the config and turns clicks into edited copies
 * of that list. Changes travel in a loop: a checkbox or time button reaches atualizarDia, which
 * calls onChanged, and the new values show once the owner answers with setDias, which runs
 * rebuild. The cards are thrown away and made again on such a refresh, so state that must outlive
 * them sits in the editor: the config, the set of open positions and the tolerance field. Picking
 * a time is asynchronous, so that path checks the editor and the position again before it writes.
 */
#include "presentation/features/employees/widgets/ponto_horario_semana_editor.h"

#include "core/async/spawn.h"
#include "presentation/widgets/date_picker/pt_br_time_picker.h"
#include "presentation/widgets/layout_helpers.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

QString horaTexto(const PontoHora &hora) { return PontoJornadaDiaConfig::fmt(hora); }

}  // namespace

// The tolerance field is built here once and stays outside m_cards, so a rebuild of the cards
// neither deletes it nor disturbs the text being typed. Without mostrarTolerancia, m_tolerancia
// stays null, which is why the other methods test it before use.
PontoHorarioSemanaEditor::PontoHorarioSemanaEditor(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    setObjectName(u"pontoHorarioSemanaEditor"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    if (m_config.mostrarTolerancia) {
        auto *rotulo = new QLabel(u"Tolerancia (minutos)"_s, this);
        m_layout->addWidget(rotulo);
        m_tolerancia = new QLineEdit(QString::number(m_config.toleranciaMinutos.value_or(15)), this);
        m_tolerancia->setObjectName(u"pontoToleranciaMinutos"_s);
        m_tolerancia->setInputMethodHints(Qt::ImhDigitsOnly);
        m_layout->addWidget(m_tolerancia);
        auto *ajuda = new QLabel(u"Minutos aceitos antes ou depois do horario previsto (entrada, intervalo e "
                                 "saida). Fora disso aparece alerta e conta em atrasos."_s,
                                 this);
        ajuda->setWordWrap(true);
        m_layout->addWidget(ajuda);
        m_layout->addSpacing(8);
        // Connected after the starting text is set, so opening the editor reports nothing to the
        // owner. Text that is not an integer is skipped and the last reported number stands: " 20
        // " is trimmed and reports 20, while an empty field reports nothing.
        connect(m_tolerancia, &QLineEdit::textChanged, this, [this](const QString &texto) {
            bool ok = false;
            const int minutos = texto.trimmed().toInt(&ok);
            if (ok && m_config.onTolerancia) {
                m_config.onTolerancia(minutos);
            }
        });
    }
    rebuild();
}

// Does not call onChanged, so the owner can call it from inside that callback without starting a
// loop. Open cards are remembered by position, not by day, so a reordered list keeps the same
// positions open.
void PontoHorarioSemanaEditor::setDias(QList<PontoJornadaDiaConfig> dias) {
    m_config.dias = std::move(dias);
    rebuild();
}

void PontoHorarioSemanaEditor::setEditable(bool editable) {
    // An unchanged flag returns early and spares the cards a needless rebuild.
    if (m_config.editable == editable) {
        return;
    }
    m_config.editable = editable;
    if (m_tolerancia) {
        m_tolerancia->setEnabled(editable);
    }
    rebuild();
}

void PontoHorarioSemanaEditor::setCardAberto(int indice, bool aberto) {
    if (aberto) {
        m_abertos.insert(indice);
    } else {
        m_abertos.remove(indice);
    }
    rebuild();
}

void PontoHorarioSemanaEditor::rebuild() {
    // The control that reported the change may still be on the stack: the
    // old cards go once control is back in the event loop.
    // Taken out of the tree at once, so that nothing finds the old cards.
    if (m_cards) {
        m_cards->hide();
        m_layout->removeWidget(m_cards);
        // Without a parent the old container is no longer freed along with the editor, and m_cards
        // is about to point to the new one, so deleteLater is what releases it.
        m_cards->setParent(nullptr);
        m_cards->deleteLater();
    }
    m_cards = new QWidget(this);
    m_cards->setObjectName(u"pontoHorarioSemanaCards"_s);
    auto *coluna = new QVBoxLayout(m_cards);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(6);
    for (int i = 0; i < m_config.dias.size(); ++i) {
        coluna->addWidget(card(i));
    }
    // The container goes in at the end of the layout. It was the last item before its removal too,
    // so the cards keep their place below the tolerance field and its help text.
    m_layout->addWidget(m_cards);
    if (m_tolerancia) {
        m_tolerancia->setEnabled(m_config.editable);
    }
}

// Builds the card as far as its state calls for: a folded day gets just the header, an open day
// off adds the work checkbox, and an open working day gets the rest. The handlers capture the
// position and not the reference dia, because the list may be replaced before they run.
QWidget *PontoHorarioSemanaEditor::card(int indice) {
    const PontoJornadaDiaConfig &dia = m_config.dias.at(indice);
    const bool aberto = m_abertos.contains(indice);
    auto *frame = new QFrame(m_cards);
    frame->setObjectName(u"pontoDiaCard%1"_s.arg(indice));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *coluna = new QVBoxLayout(frame);
    coluna->setContentsMargins(12, 6, 12, 6);
    coluna->setSpacing(4);

    // The tile's header opens and folds it; its subtitle sums the day up.
    auto *cabecalho = new QToolButton(frame);
    cabecalho->setObjectName(u"pontoDiaCabecalho%1"_s.arg(indice));
    cabecalho->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cabecalho->setArrowType(aberto ? Qt::DownArrow : Qt::RightArrow);
    cabecalho->setAutoRaise(true);
    cabecalho->setText(dia.nomeDia() + u'\n' + dia.rotuloResumo());
    cabecalho->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(cabecalho, &QToolButton::clicked, this, [this, indice] { setCardAberto(indice, !cardAberto(indice)); });
    coluna->addWidget(cabecalho);

    if (!aberto) {
        return frame;
    }
    auto *trabalha = new QCheckBox(u"Dia de trabalho"_s, frame);
    trabalha->setObjectName(u"pontoDiaTrabalha%1"_s.arg(indice));
    // The state is set before the signal is connected. The other way round, building a checked box
    // would emit toggled, report a change nobody made and, through the owner's setDias, start
    // another rebuild inside this one.
    trabalha->setChecked(dia.trabalha);
    trabalha->setEnabled(m_config.editable);
    connect(trabalha, &QCheckBox::toggled, this, [this, indice](bool on) {
        atualizarDia(indice, m_config.dias.at(indice).copyWith({.trabalha = on}));
    });
    coluna->addWidget(trabalha);
    if (!dia.trabalha) {
        return frame;
    }
    auto *intervalo = new QCheckBox(u"Usa intervalo (almoco)"_s, frame);
    intervalo->setObjectName(u"pontoDiaIntervalo%1"_s.arg(indice));
    intervalo->setChecked(dia.usaIntervalo);
    intervalo->setEnabled(m_config.editable);
    connect(intervalo, &QCheckBox::toggled, this, [this, indice](bool on) {
        atualizarDia(indice, m_config.dias.at(indice).copyWith({.usaIntervalo = on}));
    });
    coluna->addWidget(intervalo);
    coluna->addWidget(botaoHora(frame, u"Entrada"_s, dia.entrada, indice, &PontoJornadaDiaConfig::entrada));
    // A day with a break shows four time buttons and one without shows two. The two break times
    // are merely not shown; their values remain in the day.
    if (dia.usaIntervalo) {
        coluna->addWidget(botaoHora(frame, u"Saida p/ intervalo"_s, dia.saidaIntervalo, indice,
                                    &PontoJornadaDiaConfig::saidaIntervalo));
        coluna->addWidget(botaoHora(frame, u"Volta do intervalo"_s, dia.voltaIntervalo, indice,
                                    &PontoJornadaDiaConfig::voltaIntervalo));
    }
    coluna->addWidget(botaoHora(frame, u"Saida"_s, dia.saida, indice, &PontoJornadaDiaConfig::saida));
    return frame;
}

// The member pointer campo tells the row which of the day's times it edits, so one function serves
// all four. The label also ends up in the object name: position 0 with "Entrada" gives
// pontoDiaHora0_Entrada, so changing a label renames its button as well.
QWidget *PontoHorarioSemanaEditor::botaoHora(QWidget *parent, const QString &rotulo, const PontoHora &hora,
                                             int indice, PontoHora PontoJornadaDiaConfig::*campo) {
    auto *linha = new QWidget(parent);
    auto *row = new QHBoxLayout(linha);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(rotulo, linha), 1);
    auto *botao = new QPushButton(horaTexto(hora), linha);
    botao->setObjectName(u"pontoDiaHora%1_%2"_s.arg(indice).arg(rotulo));
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter in another
    // field could then open the time picker.
    botao->setAutoDefault(false);
    botao->setEnabled(m_config.editable);
    connect(botao, &QPushButton::clicked, this, [this, indice, campo] { escolherHora(indice, campo); });
    row->addWidget(botao);
    return linha;
}

void PontoHorarioSemanaEditor::escolherHora(int indice, PontoHora PontoJornadaDiaConfig::*campo) {
    const PontoHora atual = m_config.dias.at(indice).*campo;
    // The lambda below takes its data as parameters because those are copied into the coroutine
    // frame. Captures would live in the temporary lambda object, which is gone by the time the
    // wait ends.
    const QPointer<PontoHorarioSemanaEditor> guard(this);
    // coroutine guard: the editor is held by a QPointer across the wait, and
    // the day is read again afterwards from the list given by then.
    spawn([](QPointer<PontoHorarioSemanaEditor> editor, int indice, PontoHora PontoJornadaDiaConfig::*campo,
             PontoHora atual) -> QCoro::Task<> {
        auto escolhendo = pickTime(editor.data(), QTime(atual.hora, atual.minuto));
        const std::optional<QTime> escolhida = co_await std::move(escolhendo);
        // The editor is tested first, as the last test reads through it. If position 6 was clicked
        // and the list has since shrunk to 5 days, 6 >= 5 ends the task before the list is
        // indexed.
        if (!editor || !escolhida || indice >= editor->m_config.dias.size()) {
            co_return;
        }
        // Starting from the current day keeps changes made to its other fields during the wait;
        // just the picked time is replaced.
        PontoJornadaDiaConfig dia = editor->m_config.dias.at(indice);
        dia.*campo = PontoHora{escolhida->hour(), escolhida->minute()};
        editor->atualizarDia(indice, dia);
    }(guard, indice, campo, atual));
}

// Edits a copy and leaves m_config.dias alone, so an owner that does not answer with setDias keeps
// the old list in force. The position must be valid here, since it is not checked. The callback
// may rebuild the cards, so nothing after it should use a card's widgets.
void PontoHorarioSemanaEditor::atualizarDia(int indice, const PontoJornadaDiaConfig &dia) {
    QList<PontoJornadaDiaConfig> novos = m_config.dias;
    novos[indice] = dia;
    if (m_config.onChanged) {
        m_config.onChanged(novos);
    }
}

}  // namespace qv
