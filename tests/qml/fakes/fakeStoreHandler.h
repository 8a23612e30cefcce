/*
 * Fakes the store object for page tests. The catalogue and payment methods are plain list
 * properties that a test writes; the name lists and the index getters are computed from them on
 * every read. Acting calls go through record(), so they are logged in order and answer true unless
 * setResult() says otherwise. getOrderPreview is a query answered through answer() without
 * logging. None of the outcome signals is raised in this class; tests raise them and set the state
 * properties themselves.
 */
#pragma once

#include "fakeObject.h"

// Stands in for the store `store`. The catalogue is the property `plans` (plan maps in catalogue
// order) and the payment methods `paymentMethods` (method maps); their names, counts and
// getSubscription / getPaymentMethod read them. Loads, previews, orders and checkouts are logged
// and answer true unless a test sets another result; the test raises their outcome signals
// (store.orderCreated("A1"), store.checkoutReady(...)) and sets the state they leave.
class FakeStoreHandler : public FakeObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading MEMBER m_isLoading NOTIFY isLoadingChanged)
    // Catalogue
    Q_PROPERTY(QVariantList plans MEMBER m_plans NOTIFY subscriptionsChanged)
    Q_PROPERTY(QStringList subscriptionNames READ subscriptionNames NOTIFY subscriptionsChanged)
    Q_PROPERTY(bool hasStoreSubscriptions MEMBER m_hasStoreSubscriptions NOTIFY subscriptionsChanged)
    Q_PROPERTY(bool hasSiteConfig MEMBER m_hasSiteConfig NOTIFY siteConfigChanged)
    Q_PROPERTY(QString currencySymbol MEMBER m_currencySymbol NOTIFY siteConfigChanged)
    Q_PROPERTY(bool hasStoreData MEMBER m_hasStoreData NOTIFY storeDataChanged)
    // Payment methods
    Q_PROPERTY(QVariantList paymentMethods MEMBER m_paymentMethods NOTIFY paymentMethodsChanged)
    Q_PROPERTY(QStringList paymentMethodNames READ paymentMethodNames NOTIFY paymentMethodsChanged)
    Q_PROPERTY(bool hasPaymentMethods MEMBER m_hasPaymentMethods NOTIFY paymentMethodsChanged)
    Q_PROPERTY(bool hasBalancePaymentMethod MEMBER m_hasBalancePaymentMethod NOTIFY paymentMethodsChanged)
    // Order preview, in currency units
    Q_PROPERTY(double calculatedAmount MEMBER m_calculatedAmount NOTIFY preOrderChanged)
    Q_PROPERTY(double calculatedPrice MEMBER m_calculatedPrice NOTIFY preOrderChanged)
    Q_PROPERTY(double couponDiscount MEMBER m_couponDiscount NOTIFY preOrderChanged)
    Q_PROPERTY(int orderPreviewRevision MEMBER m_orderPreviewRevision NOTIFY orderPreviewChanged)

public:
    // The published name prefixes journal entries, so createOrder(1,1,2) appears there as
    // store.createOrder(1,1,2,"...") with the coupon argument last.
    explicit FakeStoreHandler(QObject *parent = nullptr)
        : FakeObject(QStringLiteral("store"), parent)
    {
    }

    // Writing plans or paymentMethods from QML goes through MEMBER, which raises the shared notify
    // signal, so bindings on these name lists re-read them.
    QStringList subscriptionNames() const { return namesOf(m_plans); }
    QStringList paymentMethodNames() const { return namesOf(m_paymentMethods); }

    // Catalogue loads
    Q_INVOKABLE bool ensureStoreData() { return record("ensureStoreData", {}, true).toBool(); }
    Q_INVOKABLE bool refreshStoreData() { return record("refreshStoreData", {}, true).toBool(); }
    Q_INVOKABLE bool ensureSiteConfig() { return record("ensureSiteConfig", {}, true).toBool(); }
    Q_INVOKABLE bool fetchSiteConfig() { return record("fetchSiteConfig", {}, true).toBool(); }
    Q_INVOKABLE bool fetchSubscriptions() { return record("fetchSubscriptions", {}, true).toBool(); }
    Q_INVOKABLE bool fetchPaymentMethods() { return record("fetchPaymentMethods", {}, true).toBool(); }
    // Index reads are not logged; with two plans, getSubscription(5) or getSubscription(-1)
    // answers an empty map.
    Q_INVOKABLE QVariantMap getSubscription(int index) const { return itemAt(m_plans, index); }
    Q_INVOKABLE QVariantMap getPaymentMethod(int index) const { return itemAt(m_paymentMethods, index); }

    // Order previews. getOrderPreview answers an empty map unless set, e.g.
    // setResult("getOrderPreview(1,1,2)", { amount: 9.9 }).
    Q_INVOKABLE bool preCreateOrder(int subscribeId, int quantity, int paymentId,
                                    const QString &coupon = QString())
    {
        // The coupon is logged even when left at its default, so an exact-call result for this
        // call needs four arguments, not three.
        return record("preCreateOrder", { subscribeId, quantity, paymentId, coupon }, true).toBool();
    }
    Q_INVOKABLE bool fetchOrderPreview(int subscribeId, int quantity, int paymentId)
    {
        return record("fetchOrderPreview", { subscribeId, quantity, paymentId }, true).toBool();
    }
    Q_INVOKABLE QVariantMap getOrderPreview(int subscribeId, int quantity, int paymentId) const
    {
        // No call is logged here. setResult("getOrderPreview(1,1,2)", ...) answers only those
        // arguments, a result under the plain name answers all others, and with neither set the
        // answer is an empty map.
        return answer("getOrderPreview", { subscribeId, quantity, paymentId }, QVariantMap()).toMap();
    }

    // Orders
    Q_INVOKABLE bool createOrder(int subscribeId, int quantity, int paymentId,
                                 const QString &coupon = QString())
    {
        return record("createOrder", { subscribeId, quantity, paymentId, coupon }, true).toBool();
    }
    Q_INVOKABLE bool createResetTrafficOrder(int userSubscribeId, int paymentId)
    {
        return record("createResetTrafficOrder", { userSubscribeId, paymentId }, true).toBool();
    }
    Q_INVOKABLE bool createBalanceOrder(int subscribeId, int quantity)
    {
        return record("createBalanceOrder", { subscribeId, quantity }, true).toBool();
    }

    // Checkout and order status
    Q_INVOKABLE bool checkoutOrder(const QString &orderNo, const QString &device = QString())
    {
        // As with the coupon, the default device is logged as a second argument, so exact-call
        // keys must include it.
        return record("checkoutOrder", { orderNo, device }, true).toBool();
    }
    Q_INVOKABLE bool fetchOrderStatus(const QString &orderNo)
    {
        return record("fetchOrderStatus", { orderNo }, true).toBool();
    }
    // Logged only; no polling runs, so orderStatusUpdated and orderStatusFailed appear only when a
    // test raises them.
    Q_INVOKABLE void cancelOrderStatusPolling() { record("cancelOrderStatusPolling"); }

signals:
    void isLoadingChanged();
    void siteConfigChanged();
    void subscriptionsChanged();
    void paymentMethodsChanged();
    void storeDataChanged();
    void preOrderChanged();
    void orderPreviewChanged();
    // Nothing in this class emits these outcome signals; a test calls them from QML after the
    // matching call is logged.
    void orderCreated(const QString &orderNo);
    void checkoutReady(const QString &checkoutUrl, const QString &checkoutType, const QString &payUrl,
                       const QString &qrCode, const QString &urlScheme);
    void balanceCheckoutCompleted(const QString &orderNo);
    void orderStatusUpdated(const QString &orderNo, int status);
    void orderStatusFailed(const QString &orderNo, const QString &error);
    void operationFailed(const QString &error);

private:
    // A map without a "name" entry, or an item that is not a map, contributes an empty string, so
    // the names keep the same count and index order as the list.
    static QStringList namesOf(const QVariantList &items)
    {
        QStringList names;
        for (const QVariant &item : items)
            names.append(item.toMap().value(QStringLiteral("name")).toString());
        return names;
    }

    // These initial values become the ones reset() restores once rememberDefaults() has run after
    // construction.
    bool m_isLoading = false;
    QVariantList m_plans;
    bool m_hasStoreSubscriptions = false;
    bool m_hasSiteConfig = false;
    QString m_currencySymbol;
    bool m_hasStoreData = false;
    QVariantList m_paymentMethods;
    bool m_hasPaymentMethods = false;
    bool m_hasBalancePaymentMethod = false;
    double m_calculatedAmount = 0;
    double m_calculatedPrice = 0;
    double m_couponDiscount = 0;
    int m_orderPreviewRevision = 0;
};
