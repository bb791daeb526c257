/*
 * Edits the single Cadastro row through controls bound to it: the year, the state and municipality
 * lists, the municipality's name and code, its property total and its execution period. Choosing a
 * state enables the municipality list, and choosing a municipality copies that municipality's
 * code. "Gravar" stores the row and moves the strata to its code in one transaction. "Fechar"
 * stores the row and opens the work window, or abandons an edit that lacks a choice; closing the
 * window abandons such an edit as well. missingChoices is the shared test, and it first pulls the
 * boxes' texts into the row.
 */
#include "ui/shell/TFormCadastro.h"

#include "core/numbers/KorvaError.h"
#include "core/store/Columns.h"
#include "core/store/DataModule.h"
#include "core/store/StoreError.h"
#include "core/store/Transaction.h"
#include "ui/common/Controls.h"
#include "ui/common/DbControls.h"
#include "ui/common/Forms.h"
#include "ui/common/Handler.h"
#include "ui/shell/TFormDadosGerais.h"
#include "ui/shell/TFormPrincipal.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QCloseEvent>
#include <QShowEvent>

namespace korva {

TFormCadastro::TFormCadastro() {
    setObjectName(QStringLiteral("TFormCadastro"));
    setWindowTitle(QStringLiteral("Cadastro de Municípios"));
    resize(427, 309);
}

void TFormCadastro::build() {
    look::setBackground(this, look::moneyGreen());
    setFont(look::tahoma(8));
    store::TDataModule1& d = dm();

    SpBtnGravarCad = new SpeedButton(this, QStringLiteral("SpBtnGravarCad"), QStringLiteral("Gravar"),
                                     QStringLiteral("gravar"));
    SpBtnGravarCad->setGeometry(2, 1, 81, 41);
    SpBtnLimpar = new SpeedButton(this, QStringLiteral("SpBtnLimpar"), QStringLiteral("Limpar"),
                                  QStringLiteral("limpar"));
    SpBtnLimpar->setGeometry(89, 1, 82, 41);
    SpBtnSairCad = new SpeedButton(this, QStringLiteral("SpBtnSairCad"), QStringLiteral("Fechar"),
                                   QStringLiteral("fechar"));
    SpBtnSairCad->setGeometry(177, 1, 80, 41);

    QLabel* title = look::label(this, QStringLiteral("Cadastro"), 152, 48, look::tahoma(18, true));
    look::setTextColour(title, QColor(128, 0, 0));

    look::label(this, QStringLiteral("Ano :"), 32, 88);
    DBComboBox1 = new DBComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItems({QStringLiteral("2010"), QStringLiteral("2011"), QStringLiteral("2012"),
                           QStringLiteral("2013"), QStringLiteral("2014"), QStringLiteral("2015"),
                           QStringLiteral("2016")});
    DBComboBox1->setGeometry(192, 83, 81, 21);
    // The year list offers only 2010 to 2016, and the chosen text is what goes into the Ano
    // column.
    DBComboBox1->bind(d.DataSourceCadastro, col::Ano);

    look::label(this, QStringLiteral("UF :"), 33, 125);
    DBLookupComboBoxUF = new DBLookupComboBox(this);
    DBLookupComboBoxUF->setObjectName(QStringLiteral("DBLookupComboBoxUF"));
    DBLookupComboBoxUF->setGeometry(192, 117, 138, 21);
    // The states come from the states table; the chosen one is written to the row's UF column.
    DBLookupComboBoxUF->setListSource(d.DataSourceEstados, col::Estado);
    DBLookupComboBoxUF->bind(d.DataSourceCadastro, col::UF);

    look::label(this, QStringLiteral("Município :"), 33, 159);
    DBLookupComboBoxMun = new DBLookupComboBox(this);
    DBLookupComboBoxMun->setObjectName(QStringLiteral("DBLookupComboBoxMun"));
    DBLookupComboBoxMun->setGeometry(192, 151, 201, 21);
    DBLookupComboBoxMun->setListSource(d.DataSourceMunicipios, col::Municipio);
    DBLookupComboBoxMun->bind(d.DataSourceCadastro, col::Municipio);
    // The read-only name box lies over the list: only the list's drop-down button shows.
    DBEditMun = new DBEdit(this);
    DBEditMun->setObjectName(QStringLiteral("DBEditMun"));
    DBEditMun->setGeometry(192, 151, 181, 21);
    DBEditMun->setReadOnly(true);
    DBEditMun->bind(d.DataSourceCadastro, col::Municipio);
    DBEditMun->raise();

    look::label(this, QStringLiteral("Código do Município :"), 32, 194);
    DBEditCodMun = new DBEdit(this);
    DBEditCodMun->setObjectName(QStringLiteral("DBEditCodMun"));
    DBEditCodMun->setGeometry(191, 191, 121, 21);
    DBEditCodMun->setReadOnly(true);
    // Click focus only keeps the read-only code box out of the Tab sequence; the tab order set
    // below skips it.
    DBEditCodMun->setFocusPolicy(Qt::ClickFocus);
    DBEditCodMun->bind(d.DataSourceCadastro, col::CodigoMunicipio);

    look::label(this, QStringLiteral("Total de imóveis no Município :"), 32, 229);
    DBEditTotalImvMun = new DBEdit(this);
    DBEditTotalImvMun->setObjectName(QStringLiteral("DBEditTotalImvMun"));
    DBEditTotalImvMun->setGeometry(192, 229, 121, 21);
    DBEditTotalImvMun->bind(d.DataSourceCadastro, col::TotalDeImoveisNoMunicipio);

    look::label(this, QStringLiteral("Período de execução :"), 32, 269);
    DBEditPeriodoExec = new DBEdit(this);
    DBEditPeriodoExec->setObjectName(QStringLiteral("DBEditPeriodoExec"));
    DBEditPeriodoExec->setGeometry(192, 269, 201, 21);
    DBEditPeriodoExec->bind(d.DataSourceCadastro, col::PeriodoDeExecucao);

    DBEditMun->setFocusPolicy(Qt::ClickFocus);
    // Tab runs UF, municipality, property total, period, then year.
    setTabOrder(DBLookupComboBoxUF, DBLookupComboBoxMun);
    setTabOrder(DBLookupComboBoxMun, DBEditTotalImvMun);
    setTabOrder(DBEditTotalImvMun, DBEditPeriodoExec);
    setTabOrder(DBEditPeriodoExec, DBComboBox1);

    // Every handler runs through runHandler, as the handlers of the other windows do.
    connect(DBLookupComboBoxUF, &DBLookupComboBox::chosen, this,
            [this] { runHandler([this] { DBLookupComboBoxUFClick(); }); });
    connect(DBLookupComboBoxMun, &DBLookupComboBox::chosen, this,
            [this] { runHandler([this] { DBLookupComboBoxMunClick(); }); });
    connect(SpBtnGravarCad, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpBtnGravarCadClick(); }); });
    connect(SpBtnSairCad, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpBtnSairCadClick(); }); });
    connect(SpBtnLimpar, &QAbstractButton::clicked, this,
            [this] { runHandler([this] { SpBtnLimparClick(); }); });
}

void TFormCadastro::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only shows the program asks for run FormShow; a window restored by the system does not.
    if (!event->spontaneous())
        runHandler([this] { FormShow(); });
}

void TFormCadastro::FormShow() {
    // With no state chosen, the municipality list stays disabled.
    DBLookupComboBoxMun->setEnabled(!DBLookupComboBoxUF->currentText().isEmpty());
}

void TFormCadastro::DBLookupComboBoxUFClick() {
    DBLookupComboBoxMun->setEnabled(!DBLookupComboBoxUF->currentText().isEmpty());
}

void TFormCadastro::DBLookupComboBoxMunClick() {
    // This reads the municipalities cursor, which the list's choice has moved to the chosen
    // municipality.
    if (!DBLookupComboBoxMun->currentText().isEmpty())
        DBEditCodMun->setText(dm().ADOTableMunicipios->asText(col::CodigoMunicipio));
}

void TFormCadastro::SpBtnGravarCadClick() {
    store::Cursor* cadastro = dm().ADOTableCadastro;
    // There is nothing to store unless a row exists and is being edited or inserted.
    if (cadastro->isEmpty() || !cadastro->isEditing())
        return;
    if (!storeRegistration())
        return;
    // Reopening rereads the stored row, so the bound controls show what the database now holds.
    cadastro->close();
    cadastro->open();
    // Label5 exists only once the main window has been built. The header is then set to
    // "Municipality - UF" from the boxes.
    forms().FormPrincipal->ensureBuilt();
    forms().FormPrincipal->Label5->setText(DBEditMun->text() + QStringLiteral(" - ") +
                                           DBLookupComboBoxUF->currentText());
}

void TFormCadastro::SpBtnSairCadClick() {
    store::Cursor* cadastro = dm().ADOTableCadastro;
    // Nothing is pending, so the window just closes.
    if (cadastro->isEmpty() || !cadastro->isEditing()) {
        close();
        return;
    }
    // A stored registration emptied ("Limpar") and not chosen again cannot be stored: "Fechar"
    // abandons it as closing the window does, so the stored registration is back on every window.
    if (cadastro->state() == store::Cursor::State::Edit) {
        if (const QStringList missing = missingChoices(); !missing.isEmpty()) {
            // Cancelling first restores the stored values, which the message then quotes.
            cadastro->cancel();
            QStringList stored{cadastro->asText(col::Municipio).trimmed(),
                               cadastro->asText(col::UF).trimmed()};
            // Blank parts are dropped: a stored row with no UF gives ", Municipality" alone, and a
            // row with neither gives no suffix.
            stored.removeAll(QString());
            dialogs().information(
                QStringLiteral("O cadastro não foi gravado: faltou escolher %1. Continua valendo o cadastro "
                               "gravado%2.")
                    .arg(missing.join(QStringLiteral(" e ")),
                         stored.isEmpty() ? QString()
                                          : QStringLiteral(", ") + stored.join(QStringLiteral(" - "))));
            close();
            return;
        }
    }
    // An insert that lacks choices lands here: the message is shown and the window stays open.
    if (!storeRegistration())
        return;
    close();
    // The work window opens only after a successful store.
    look::showWindow(forms().FormDadosGerais);
}

// Stores the pending registration, unless it lacks what identifies the municipality: then it says
// what is missing, the row stays pending and false is returned. The database serves one
// municipality at a time, so the strata follow the registration to the municipality it names now.
bool TFormCadastro::storeRegistration() {
    store::TDataModule1& d = dm();
    store::Cursor* cadastro = d.ADOTableCadastro;
    // Example: with no UF and no municipality, the text reads "escolha a UF e o município".
    if (const QStringList missing = missingChoices(); !missing.isEmpty()) {
        QString text = QStringLiteral("O cadastro não foi gravado: escolha %1.")
                           .arg(missing.join(QStringLiteral(" e ")));
        // When a stored row exists, the text adds that closing without storing keeps the previous
        // registration.
        if (cadastro->rowCount() > 0)
            text += QStringLiteral(" Para manter o cadastro anterior, feche esta janela sem gravar.");
        dialogs().information(text);
        return false;
    }
    // The code is taken from the row before the transaction starts; it is the value both bound
    // values below use.
    const long long code = cadastro->asInteger(col::CodigoMunicipio);
    // Posting the row and rewriting the strata commit together. An exception from exec leaves
    // before commit.
    store::Transaction transaction(*d.ADOConnection1, {cadastro});
    d.ADOTablePlanoAmostral->finish();
    QSqlQuery move(d.ADOConnection1->database());
    // Every strata row whose code differs from the registration's code is given that code.
    move.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NOT ?")
                     .arg(table::PlanoAmostral, col::CodigoMunicipio));
    move.addBindValue(code);
    move.addBindValue(code);
    if (!move.exec())
        throw store::storeError(move.lastError());
    // The row is posted only after the strata update has succeeded.
    cadastro->post();
    transaction.commit();
    return true;
}

// What the pending registration lacks of what identifies the municipality (texts typed or set
// into the boxes included).
QStringList TFormCadastro::missingChoices() {
    store::Cursor* cadastro = dm().ADOTableCadastro;
    cadastro->updateRecord();
    QStringList missing;
    if (cadastro->asText(col::UF).trimmed().isEmpty())
        missing << QStringLiteral("a UF");
    // The code is checked only when a municipality is named. A typed name with no code chosen from
    // the list therefore still counts as missing.
    if (cadastro->asText(col::Municipio).trimmed().isEmpty())
        missing << QStringLiteral("o município");
    else if (cadastro->isNull(col::CodigoMunicipio))
        missing << QStringLiteral("o código do município");
    return missing;
}

// Closing the window keeps a pending registration pending, unless it could never be stored (no
// state or municipality chosen, as after "Limpar"): that one is abandoned, so the stored
// registration is back on every window (the work window's header, its strata) and nothing
// half-cleared is left behind.
void TFormCadastro::closeEvent(QCloseEvent* event) {
    // The base handler accepts the close; the check below cannot stop it.
    QWidget::closeEvent(event);
    // An unbuilt window has no controls and has never edited the row.
    if (!isBuilt())
        return;
    runHandler([this] {
        store::Cursor* cadastro = dm().ADOTableCadastro;
        if (cadastro->isEditing() && !missingChoices().isEmpty())
            cadastro->cancel();
    });
}

void TFormCadastro::SpBtnLimparClick() {
    // This clears both lists and every text box. The row itself is not stored here: "Gravar",
    // "Fechar" or closing the window then decides its fate.
    DBLookupComboBoxUF->clearChoice();
    DBLookupComboBoxMun->clearChoice();
    // The municipality list stays disabled until a state is chosen again.
    DBLookupComboBoxMun->setEnabled(false);
    DBEditMun->setText(QString());
    DBEditCodMun->setText(QString());
    DBEditTotalImvMun->setText(QString());
    DBEditPeriodoExec->setText(QString());
    DBLookupComboBoxUF->setFocus(Qt::OtherFocusReason);
}

QString TFormCadastro::municipalityShown() {
    // The window is built first, so callers may ask before it was ever shown. The texts come from
    // the boxes, whether stored or not.
    ensureBuilt();
    return DBEditMun->text();
}

QString TFormCadastro::stateShown() {
    ensureBuilt();
    return DBLookupComboBoxUF->currentText();
}

} // namespace korva
