#pragma once

// "Retirar: <item>": records a withdrawal (a stock exit) of a supply item:
// general consumption, protective equipment handed to an employee, or an
// adjustment. "Retirar" sends from inside the dialog and is busy while the
// request runs (a second press sends nothing). The exit carries an
// idempotency key made at its first send and kept while the values sent stay
// the same, so "Retirar" after a lost answer repeats the same exit instead of
// writing a second one. A refused or failed send keeps the dialog and its
// values with "Falha ao registrar"; an accepted one closes it with true.
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qv {

class SuppliesController;
struct RetiradaEscolhas;

// What the dialog opens with.
struct SuppliesRetiradaDados {
    QJsonObject item;
    qint64 itemId = 0;
    // The item's variations; the first is chosen at opening.
    QList<QJsonObject> variacoes;
    // The balance of the item (or of its first variation).
    double saldo = 0;
    // Employee records (`codigo`, `nome`) for a protective-equipment delivery.
    QList<QJsonObject> funcionarios;
};

class SuppliesRetiradaDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    SuppliesRetiradaDialog(SuppliesController &controller, SuppliesRetiradaDados dados, QWidget *parent = nullptr);

    // "Retirar".
    QCoro::Task<> retirar();

    bool isSaving() const { return m_saving; }
    double saldoAtual() const { return m_saldo; }
    RetiradaEscolhas escolhas() const;

    // The controls (tests).
    QComboBox *tipoCombo() const { return m_tipo; }
    QComboBox *colaboradorCombo() const { return m_colaborador; }
    QWidget *colaboradorCampo() const { return m_colaboradorCampo; }
    QComboBox *variacaoCombo() const { return m_variacao; }
    QWidget *variacaoCampo() const { return m_variacaoCampo; }
    QLineEdit *quantidadeEdit() const { return m_quantidade; }
    QLineEdit *observacaoEdit() const { return m_observacao; }
    QLabel *saldoLabel() const { return m_saldoLabel; }
    QLabel *erroLabel() const { return m_erro; }
    QWidget *retirarButton() const { return m_acoes.value(1); }
    QWidget *cancelarButton() const { return m_acoes.value(0); }

Q_SIGNALS:
    void savingChanged(bool saving);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setSaving(bool saving);
    void mostrarSaldo(double saldo);
    void mostrarErro(const QString &mensagem);
    void tipoEscolhido();
    QCoro::Task<> variacaoEscolhida();

    QPointer<SuppliesController> m_controller;
    SuppliesRetiradaDados m_dados;
    double m_saldo = 0;
    bool m_saving = false;
    quint64 m_geracaoSaldo = 0;
    // The key of the last exit sent and the bytes it was sent with.
    QString m_chave;
    QByteArray m_enviado;

    QComboBox *m_tipo = nullptr;
    QWidget *m_colaboradorCampo = nullptr;
    QComboBox *m_colaborador = nullptr;
    QWidget *m_variacaoCampo = nullptr;
    QComboBox *m_variacao = nullptr;
    QLineEdit *m_quantidade = nullptr;
    QLabel *m_saldoLabel = nullptr;
    QLineEdit *m_observacao = nullptr;
    QLabel *m_erro = nullptr;
    // "Cancelar" and "Retirar".
    QList<QWidget *> m_acoes;
};

// Before the dialog opens: reads the item's variations (none when the read
// fails) and the balance of the item and its first variation (0 when it
// fails), then shows the dialog over `context` (a tap outside does not close
// it). Completes true once a withdrawal was accepted.
QCoro::Task<bool> abrirRetiradaItem(QWidget *context, QPointer<SuppliesController> controller, QJsonObject item,
                                    QList<QJsonObject> funcionarios);

}  // namespace qv
