/*
 * Renders the fake payment provider's HTML pages: a checkout page for an order found by its
 * number, and a form target that settles it. GET /pay shows the order summary. While the order is
 * pending, it also shows two forms that post back to /pay/settle with a result of pay or fail. The
 * settle route hands the outcome to StoreOrderBook::settle and then reads the order again, so the
 * page shows its new status. Every page is built from the one template in page().
 */
#include "fakeBackend.h"
#include "fakeRoutes.h"
#include "storeOrderBook.h"

#include <QUrlQuery>

using namespace StoreOrderBook;

namespace {

QString statusText(int status)
{
    // Closed and Failed both fall to the default text, while Paid and Finished share the paid
    // text.
    switch (status) {
    case Pending:
        return QStringLiteral("Awaiting payment");
    case Paid:
    case Finished:
        return QStringLiteral("Paid. You can return to Brindlow VPN: it notices the payment by itself.");
    default:
        return QStringLiteral("Payment failed. You can return to Brindlow VPN.");
    }
}

FakeResponse page(const QString &title, const QString &body, int status = 200)
{
    // Only the title is HTML-escaped here; the body goes in as given, so callers escape any stored
    // text they put into it.
    const QString html
        = QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><style>"
                         "body{font-family:sans-serif;background:#eef4fb;color:#171717;display:flex;"
                         "justify-content:center;padding-top:12vh;margin:0}"
                         "main{background:#fff;border-radius:14px;padding:28px 32px;min-width:320px;"
                         "box-shadow:0 8px 30px rgba(0,0,0,.08)}"
                         "h1{font-size:20px;margin:0 0 16px}p{margin:6px 0;color:#3a4555}"
                         ".amount{font-size:28px;font-weight:600;color:#171717;margin:12px 0 20px}"
                         "form{display:inline}button{font-size:15px;border:0;border-radius:14px;"
                         "padding:12px 26px;margin-right:10px;cursor:pointer;color:#fff}"
                         "#pay{background:#1565c0}#fail{background:#d23030}"
                         "</style></head><body><main><h1>%1</h1>%2</main></body></html>")
              .arg(title.toHtmlEscaped(), body);
    return FakeResponse::text(html.toUtf8(), status, "text/html; charset=utf-8");
}

QString settleButton(const QString &orderNo, const QString &result, const QString &label)
{
    // The result string is both the hidden field's value and the button's id, which lets the
    // template's #pay and #fail rules colour the two buttons.
    return QStringLiteral("<form method=\"post\" action=\"/pay/settle\">"
                          "<input type=\"hidden\" name=\"order_no\" value=\"%1\">"
                          "<input type=\"hidden\" name=\"result\" value=\"%2\">"
                          "<button id=\"%2\" type=\"submit\">%3</button></form>")
        .arg(orderNo.toHtmlEscaped(), result, label);
}

// The currency symbol the client writes its prices with: the site's own, except that the client
// shows an empty one or "$" (the demo's) as "¥", the currency its payment methods charge in.
QString shownCurrencySymbol(const FakeBackend &backend)
{
    // Each missing level of the chained lookup gives an undefined value, which converts to an
    // empty string and so takes the fallback below.
    const QString configured
        = backend.data()
              .value(
                  QStringLiteral("site_config"))[QLatin1String("currency")][QLatin1String("currency_symbol")]
              .toString();
    return configured.isEmpty() || configured == QLatin1String("$") ? QStringLiteral("¥") : configured;
}

QString orderSummary(const FakeBackend &backend, const QJsonObject &order)
{
    const QString symbol = shownCurrencySymbol(backend);
    const QJsonObject plan = order.value(QLatin1String("subscribe")).toObject();
    // Orders store amounts in integer cents; for example 2479 is shown as 24.79 once formatted
    // with two decimals.
    const double amount = order.value(QLatin1String("amount")).toDouble() / 100.0;
    // One multi-argument arg(): a placeholder inside a name is not filled in.
    return QStringLiteral("<p>%1 &times; %2</p><p>Order %3</p><div class=\"amount\">%4%5</div><p>%6</p>")
        .arg(plan.value(QLatin1String("name")).toString().toHtmlEscaped(),
             QString::number(order.value(QLatin1String("quantity")).toInt()),
             order.value(QLatin1String("order_no")).toString().toHtmlEscaped(), symbol.toHtmlEscaped(),
             QString::number(amount, 'f', 2), statusText(order.value(QLatin1String("status")).toInt()));
}

} // namespace

// The payment provider of the demo: the page a checkout address leads to, where the buyer pays or
// lets the payment fail. The order number in the address is all it asks for, as with a real
// provider's payment link.
void FakeRoutes::registerPaymentPageRoutes(FakeBackend &backend)
{
    backend.route("GET", QStringLiteral("/pay"), [&backend](const FakeRequest &request) {
        const QString orderNo = request.query.queryItemValue(QStringLiteral("order_no"), QUrl::FullyDecoded);
        const auto found = order(backend.data(), orderNo);
        if (!found)
            return page(QStringLiteral("Order not found"), QStringLiteral("<p>No order has this number.</p>"),
                        404);
        QString body = orderSummary(backend, *found);
        // Buttons are offered only for pending orders, so a paid or failed order shows just its
        // summary.
        if (found->value(QLatin1String("status")).toInt() == Pending)
            body += settleButton(orderNo, QStringLiteral("pay"), QStringLiteral("Pay"))
                + settleButton(orderNo, QStringLiteral("fail"), QStringLiteral("Fail"));
        return page(QStringLiteral("Brindlow VPN checkout"), body);
    });

    backend.route("POST", QStringLiteral("/pay/settle"), [&backend](const FakeRequest &request) {
        // The form arrives URL-encoded in the request body, which QUrlQuery parses as it would a
        // query string.
        const QUrlQuery form(QString::fromUtf8(request.body));
        const QString orderNo = form.queryItemValue(QStringLiteral("order_no"), QUrl::FullyDecoded);
        // Any result other than exactly "pay", including a missing one, settles the order as
        // failed.
        const bool pay = form.queryItemValue(QStringLiteral("result")) == QLatin1String("pay");
        if (!order(backend.data(), orderNo))
            return page(QStringLiteral("Order not found"), QStringLiteral("<p>No order has this number.</p>"),
                        404);
        // settle leaves an order that is no longer pending unchanged, so posting the form again
        // just redisplays its current status.
        settle(backend.data(), orderNo, pay ? Paid : Failed);
        // The order is looked up again because the summary must show the status that settle has
        // just written.
        return page(QStringLiteral("Brindlow VPN checkout"),
                    orderSummary(backend, *order(backend.data(), orderNo)));
    });
}
