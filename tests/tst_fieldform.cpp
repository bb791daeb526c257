#include <QtTest>
class TestFieldForm : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestFieldForm)
#include "tst_fieldform.moc"
