// The shared number fields: keys they take, the value they give, "0" when left empty.

#include "shell/fields/numberedits.h"
#include "shell/systemparams.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

using namespace vs;
using namespace vs::client;

class FieldsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Typing "-12.345a" keeps the sign and two decimals. The test expects the typed -12.34 to
    // equal raw -123400, so one currency unit is 10000 raw units.
    void moneyTakesThePaymentKeys() {
        MoneyEdit e;
        QTest::keyClicks(&e, QStringLiteral("-12.345a"));
        QCOMPARE(e.text(), QStringLiteral("-12.34")); // the third decimal and the letter are refused
        QCOMPARE(e.value(), Currency::fromRaw(-123400));
        e.clear();
        QTest::keyClicks(&e, QStringLiteral("5-"));
        QCOMPARE(e.text(), QStringLiteral("5")); // a sign only in front
        // Deleting the last digit leaves the text empty, and value() then gives a default Currency
        // rather than failing.
        QTest::keyClick(&e, Qt::Key_Backspace);
        QCOMPARE(e.text(), QString());
        QCOMPARE(e.value(), Currency());
    }

    void moneyShowsItsDecimals() {
        // Raw 123456 is 12.3456, which shows at the default two decimals as 12.35. With decimals
        // set to 0, raw 126000 (12.6) rounds up to 13.
        MoneyEdit e(Currency::fromRaw(123456), nullptr);
        QCOMPARE(e.text(), QStringLiteral("12.35"));
        e.setDecimals(0);
        e.setValue(Currency::fromRaw(126000));
        QCOMPARE(e.text(), QStringLiteral("13"));
        e.clear();
        // With zero decimals the point key is refused, so the digits on both sides of it run
        // together.
        QTest::keyClicks(&e, QStringLiteral("7.5"));
        QCOMPARE(e.text(), QStringLiteral("75")); // whole yuan: no point
    }

    void settledAmountFollowsTheShop() {
        // useShopDecimals reads the global Decimal_Digits when it is called, so it is called again
        // after each change. The saved value is put back so other tests keep the shop's setting.
        const int saved = Decimal_Digits;
        Decimal_Digits = 1;
        MoneyEdit e;
        e.useShopDecimals();
        QCOMPARE(e.decimals(), 1);
        Decimal_Digits = 0;
        e.useShopDecimals();
        QCOMPARE(e.decimals(), 0);
        Decimal_Digits = saved;
    }

    void unsignedFieldsRefuseASign() {
        MoneyEdit m;
        // With the sign refused, the minus key is dropped and only the digit stays.
        m.setSignAllowed(false);
        QTest::keyClicks(&m, QStringLiteral("-3"));
        QCOMPARE(m.text(), QStringLiteral("3"));
        WholeNumberEdit w;
        w.clear();
        // By default WholeNumberEdit refuses both the sign and the point, so "-1.5" leaves only
        // the digits 15.
        QTest::keyClicks(&w, QStringLiteral("-1.5"));
        QCOMPARE(w.text(), QStringLiteral("15"));
        QCOMPARE(w.value(), 15);
        // Once the sign is allowed, a leading minus gets through and value() comes back negative.
        w.setSignAllowed(true);
        w.clear();
        QTest::keyClicks(&w, QStringLiteral("-7"));
        QCOMPARE(w.value(), -7);
    }

    void quantityKeepsThreeDecimals() {
        QuantityEdit e;
        // A new field already shows zero at three decimals, so it is cleared before typing. The
        // fourth decimal of 2.5005 is refused, and setValue(1) pads back to three places.
        QCOMPARE(e.text(), QStringLiteral("0.000"));
        e.clear();
        QTest::keyClicks(&e, QStringLiteral("2.5005"));
        QCOMPARE(e.text(), QStringLiteral("2.500"));
        QCOMPARE(e.value(), 2.5);
        e.setValue(1);
        QCOMPARE(e.text(), QStringLiteral("1.000"));
    }

    void anEmptyFieldShowsZeroWhenLeft() {
        MoneyEdit money;
        WholeNumberEdit whole;
        // Both kinds are checked through their QLineEdit base. The focus-out is sent directly, so
        // no shown window or real focus is needed.
        for (QLineEdit* e : std::initializer_list<QLineEdit*>{&money, &whole}) {
            e->clear();
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(e, &out);
            QCOMPARE(e->text(), QStringLiteral("0"));
        }
        // setText is enough here, because focus-out only fills an empty text and leaves a short
        // figure unpadded.
        money.setText(QStringLiteral("3.5"));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&money, &out);
        QCOMPARE(money.text(), QStringLiteral("3.5")); // a typed figure stays as typed
    }
};

QTEST_MAIN(FieldsTest)
#include "tst_fields.moc"
