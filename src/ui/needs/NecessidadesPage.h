#pragma once

#include <QList>
#include <QObject>
#include <initializer_list>
#include <utility>

class QGroupBox;

namespace korva {

class WorkWindow;
class DBEdit;
class SpeedButton;

// The tab "Planejamento de necessidades": the single needs record. Two figures come from the
// sample plan, four are typed, and eight results come from the calculations window; a new sum of
// buildings voids the results.
class NecessidadesPage : public QObject {
    Q_OBJECT
public:
    explicit NecessidadesPage(WorkWindow& frame);

    QGroupBox* GroupBoxRecursos;
    DBEdit* DBEdit1;  // QuantEstratosALevantar, filled by the stratum save
    DBEdit* DBEdit2;  // SomaDosImoveisATrabalhar, filled by the stratum save
    DBEdit* DBEdit3;  // RendImoveisHomenDia
    DBEdit* DBEdit4;  // ExameLarvaHoraTecnico
    DBEdit* DBEdit5;  // MediaLarvasTubito
    DBEdit* DBEdit6;  // HorasDeTrabalho
    DBEdit* DBEdit7;  // DiasPrevistos: results from here on, written by the calculations window
    DBEdit* DBEdit8;  // ServidoresNecessarios
    DBEdit* DBEdit9;  // Supervisores
    DBEdit* DBEdit10; // RendTubitosHoraTecnico
    DBEdit* DBEdit11; // TubitosDiasTecnicos
    DBEdit* DBEdit12; // TecnicosNecessarios
    DBEdit* DBEdit13; // BolDiarioCampoLab
    DBEdit* DBEdit14; // NumTubitos
    SpeedButton* SpBtnCalcNec;
    SpeedButton* SpBtnNecGravar;
    SpeedButton* SpBtnNecImprimir;
    SpeedButton* SpBtnLimparNec;

    void SpBtnCalcNecClick();
    void SpBtnNecGravarClick();
    void SpBtnNecImprimirClick();
    void SpBtnLimparNecClick();
    void DBEdit2Change();
    void DBEdit7KeyPress();
    void TabSheetNecessidadesExit();

    // Stores the record if it is being edited (leaving the tab, the end of the program). A box
    // whose text is no number stops it: the tab shows that box again and the record stays pending.
    void storePending();
    // The record's figures, one box each, in the boxes' order (DBEdit1 ... DBEdit14).
    enum class Figure {
        Strata,
        Buildings,
        Yield,
        ExamsPerHour,
        LarvaePerTube,
        Hours,
        Days,
        Workers,
        Supervisors,
        TubesPerHour,
        TubesPerDay,
        Technicians,
        Bulletins,
        Tubes
    };
    // The text the figure's box shows, a pending value included.
    QString shown(Figure figure) const;
    // The calculations window's results, written into the boxes in the order given. A record at
    // rest is put into editing first, so that what is shown is stored with the record.
    void writeResults(std::initializer_list<std::pair<Figure, QString>> texts);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void reveal(DBEdit* box);

    WorkWindow& frame_;
    QList<DBEdit*> boxes_;   // DBEdit1 ... DBEdit14
    QList<DBEdit*> results_; // DBEdit7 ... DBEdit14
    QWidget* shownSheet_ = nullptr;
    // The box whose exit is under way: it reports a text that is no number itself.
};

} // namespace korva
