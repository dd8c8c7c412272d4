#pragma once

// The texts of the truck weighing screen's actions and the few checks the
// client makes before it asks the service: the service decides what a ticket
// allows and computes every weight and value.
#include "domain/entities/pesagem_ticket_operacional.h"

#include <QHash>
#include <QString>

#include <optional>

namespace qv {

struct MaterialItem;

struct PesagemAcoesTexts {
    // Buttons.
    static inline const QString capturarPeso = QStringLiteral("Capturar peso (F1 / Espaco)");
    static inline const QString confirmarDescarga = QStringLiteral("Confirmar descarga");
    static inline const QString finalizarTicket = QStringLiteral("Finalizar ticket");
    static inline const QString cancelarOperacao = QStringLiteral("Cancelar operacao");
    static inline const QString novoTicket = QStringLiteral("Novo ticket");
    // The unload panel.
    static inline const QString pesoDescarregado = QStringLiteral("Peso descarregado (diferenca): ");
    static inline const QString selecionarMaterial = QStringLiteral("Selecionar material");
    static inline const QString classificacao = QStringLiteral("Classificacao");
    static inline const QString observacao = QStringLiteral("Observacao");
    static inline const QString valorKg = QStringLiteral("Valor / kg");
    static inline const QString descontoKg = QStringLiteral("Desconto (kg)");
    // Dialogs.
    static inline const QString finalizarPergunta = QStringLiteral("Encerrar esta operacao de pesagem?");
    static inline const QString nao = QStringLiteral("Nao");
    static inline const QString sim = QStringLiteral("Sim");
    static inline const QString motivo = QStringLiteral("Motivo (opcional)");
    static inline const QString voltar = QStringLiteral("Voltar");
    static inline const QString cancelarTicket = QStringLiteral("Cancelar ticket");
    static inline const QString novoTicketPergunta =
        QStringLiteral("Ha um ticket aberto. Deseja iniciar um novo cadastro?");
    static inline const QString cancelar = QStringLiteral("Cancelar");
    static inline const QString criarNovo = QStringLiteral("Criar novo");
    static inline const QString tentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString descartar = QStringLiteral("Descartar");
    static inline const QString pesagemNaoConfirmadaTitulo = QStringLiteral("Pesagem não confirmada");
    static inline const QString criarTicket = QStringLiteral("Criar ticket");
    // Messages.
    static inline const QString operadorNaoIdentificado = QStringLiteral("Operador nao identificado.");
    static inline const QString informePlaca = QStringLiteral("Informe a placa do veiculo.");
    static inline const QString criarFalhou = QStringLiteral("Nao foi possivel criar o ticket.");
    static inline const QString confirmeAntesDePesar = QStringLiteral("Confirme a descarga antes de nova pesagem.");
    static inline const QString pesoIndisponivel = QStringLiteral("Peso na balanca indisponivel ou zero.");
    static inline const QString aguardeEstabilizar = QStringLiteral("Aguarde o peso estabilizar.");
    static inline const QString capturaFalhou =
        QStringLiteral("Falha ao capturar peso. O peso atual deve ser menor que o anterior.");
    // A weighing that got no answer, or a server error: kept, sent again under
    // its key at the next press.
    static inline const QString capturaSemResposta = QStringLiteral("O sistema não respondeu. Tente capturar de novo.");
    static inline const QString capturaFeita = QStringLiteral("Peso capturado — diferenca ");
    static inline const QString descargaFalhou = QStringLiteral("Falha ao confirmar descarga.");
    static inline const QString descargaFeita = QStringLiteral("Descarga registrada.");
    static inline const QString valorKgInvalido = QStringLiteral("Valor / kg inválido.");
    static inline const QString descontoInvalido = QStringLiteral("Desconto (kg) inválido.");
    static inline const QString confirmeAntesDeFinalizar =
        QStringLiteral("Confirme a descarga pendente antes de finalizar.");
    static inline const QString finalizarFalhou = QStringLiteral("Falha ao finalizar ticket.");
    static inline const QString finalizado = QStringLiteral("Ticket finalizado.");
    static inline const QString cancelarFalhou = QStringLiteral("Falha ao cancelar ticket.");
    static inline const QString cancelado = QStringLiteral("Operacao cancelada.");
    static inline const QString novoCadastro = QStringLiteral("Preencha os dados e crie um novo ticket.");

    // "Ticket <code> criado."
    static QString ticketCriado(const QString &codigo) { return QStringLiteral("Ticket ") + codigo + QStringLiteral(" criado."); }
    // "Pesagem de <weight> não confirmada pelo servidor."
    static QString pesagemNaoConfirmada(const QString &peso) {
        return QStringLiteral("Pesagem de ") + peso + QStringLiteral(" não confirmada pelo servidor.");
    }
};

// The price per kg and the discount of an unload, as typed, read as every
// typed number is ("1.500" is 1500, "1.234,5" is 1234.5): the price with up to
// 4 decimals, the discount in kg with up to 3. A blank field is 0; a field
// that does not read (letters, an exponent, a sign, more decimals) stops the
// confirmation and is named.
inline constexpr int kPesagemValorKgDecimais = 4;
inline constexpr int kPesagemDescontoDecimais = 3;
struct NumerosDescarga {
    double valorKg = 0;
    double pesoDesconto = 0;
};
struct LeituraNumerosDescarga {
    std::optional<NumerosDescarga> numeros;
    enum class Campo { nenhum, valorKg, desconto };
    Campo campoInvalido = Campo::nenhum;
    QString erro;  // the message naming the field
};
LeituraNumerosDescarga lerNumerosDescarga(const QString &valorKg, const QString &desconto);

// The material's id as a whole number; none when it is not one.
std::optional<qint64> materialIdInteiro(const QString &id);

// The price a chosen material puts in a blank price field: its purchase price
// with the decimal comma, 2 decimals at least and 4 at most ("1,50",
// "2,3456"); none when the field holds something
// (after trimming) or the price is not above 0.
std::optional<QString> precoSugeridoDescarga(const QString &precoDigitado, double precoCompra);

// The `id` of the ticket's latest weighing as a whole number (or read from its
// text); none without a weighing or when it does not read.
std::optional<qint64> ultimaPesagemId(const PesagemTicketOperacional &ticket);

// One press, one action. A press of an action within 500 ms after the same
// action ended (its answer in) is the tail of a double click and is ignored;
// so is a press of a button within 500 ms after an answer made it appear or
// moved it to where another one stood. Times are the program clock's
// monotonic milliseconds.
class PesagemToqueUnico {
public:
    static constexpr qint64 kIntervaloMs = 500;
    enum class Acao { capturar, confirmarDescarga, finalizar, cancelar, novo, contagem };

    bool aceita(Acao acao, qint64 agoraMs) const;
    // The action's request has been answered (or failed).
    void terminou(Acao acao, qint64 agoraMs);
    // The button's place in the column (a number per row and side) while it
    // takes presses; none while hidden or disabled. A button that takes
    // presses in another place than it last did, or where another button last
    // did, takes none for 500 ms.
    void posicionar(Acao acao, std::optional<int> lugar, qint64 agoraMs);

private:
    struct Botao {
        std::optional<qint64> terminouEm;
        std::optional<qint64> mudouEm;
        std::optional<int> lugar;  // the last place it took presses in
    };
    Botao m_botoes[static_cast<int>(Acao::contagem)];
    QHash<int, Acao> m_ocupantes;  // the button that last took presses in each place
};

// A ticket that an action may act on: on screen with an id of at least 1.
inline bool ticketAtivo(const PesagemTicketOperacional *ticket) { return ticket && ticket->ticketId() >= 1; }

}  // namespace qv
