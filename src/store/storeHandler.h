#pragma once

#include "apiOrder.h"
#include "apiSubscribe.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class NetworkError;

// The store: the site's currency, the plan catalogue and the payment methods, cached per user
// with lifetimes; order previews (with a cache the catalogue prices come from), purchase, renewal,
// traffic-reset and balance orders, checkout and the status of an order. Published to QML as
// `store`; the store page and the reward page (points redemption through createBalanceOrder and
// checkoutOrder) use it.
//
// Money arrives in integer cents and reaches QML in currency units: the plan prices, the
// pre-order properties and the cached previews are divided by 100; payment-method fees pass
// unchanged.
//
// Every change of the log-in state empties what belongs to the user and moves two counters on,
// so that no reply of a request made for the previous account lands here afterwards.
class StoreHandler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QStringList subscriptionNames READ subscriptionNames NOTIFY subscriptionsChanged)
    Q_PROPERTY(QStringList paymentMethodNames READ paymentMethodNames NOTIFY paymentMethodsChanged)
    Q_PROPERTY(bool hasSiteConfig READ hasSiteConfig NOTIFY siteConfigChanged)
    Q_PROPERTY(bool hasStoreSubscriptions READ hasStoreSubscriptions NOTIFY subscriptionsChanged)
    Q_PROPERTY(bool hasPaymentMethods READ hasPaymentMethods NOTIFY paymentMethodsChanged)
    Q_PROPERTY(bool hasStoreData READ hasStoreData NOTIFY storeDataChanged)
    Q_PROPERTY(bool hasBalancePaymentMethod READ hasBalancePaymentMethod NOTIFY paymentMethodsChanged)
    Q_PROPERTY(double calculatedAmount READ calculatedAmount NOTIFY preOrderChanged)
    Q_PROPERTY(double calculatedPrice READ calculatedPrice NOTIFY preOrderChanged)
    Q_PROPERTY(double couponDiscount READ couponDiscount NOTIFY preOrderChanged)
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY siteConfigChanged)
    Q_PROPERTY(int orderPreviewRevision READ orderPreviewRevision NOTIFY orderPreviewChanged)

public:
    static constexpr qint64 SiteConfigLifetimeMs = 1800000;
    static constexpr qint64 CatalogueLifetimeMs = 600000;
    static constexpr int OrderStatusTimeoutMs = 15000;

    // The program uses getInstance(); tests make their own, which start empty like a new process.
    explicit StoreHandler(QObject *parent = nullptr);
    ~StoreHandler() override;
    static StoreHandler *getInstance();

    // The catalogue is always asked for in this language, whatever the interface shows.
    static inline const QString kSubscriptionCatalogLanguage = QStringLiteral("zh-CN");

    // Where payment-method icons are looked for: the backend's host name (no scheme, no port),
    // the admin host beside it that serves the service's assets, and that host's https base.
    // Each call reads the API base in force, which ApiEndpoints::setBaseUrl() may change while the
    // program runs.
    static QString kApiHost();
    static QString kAdminAssetHost();
    static QString kAdminAssetBaseUrl();

    bool isLoading() const { return m_isLoading; }
    QStringList subscriptionNames() const;
    QStringList paymentMethodNames() const;
    bool hasSiteConfig() const { return m_siteConfigFetchedAt > 0; }
    bool hasStoreSubscriptions() const { return m_subscriptionsFetchedAt > 0; }
    bool hasPaymentMethods() const { return m_paymentMethodsFetchedAt > 0; }
    bool hasStoreData() const { return hasSiteConfig() && hasStoreSubscriptions() && hasPaymentMethods(); }
    bool hasBalancePaymentMethod() const { return m_balancePaymentId != 0; }
    int balancePaymentId() const { return m_balancePaymentId; }
    double calculatedAmount() const { return m_preOrder.amount / 100.0; }
    double calculatedPrice() const { return m_preOrder.price / 100.0; }
    double couponDiscount() const { return m_preOrder.coupon_discount / 100.0; }
    QString currencySymbol() const { return m_currencySymbol; }
    int orderPreviewRevision() const { return m_orderPreviewRevision; }

    // The asynchronous load of the stale data sets (all three when forced).
    bool loadStoreData(bool force);
    // Synchronous fetches of one data set.
    bool fetchSiteConfig(bool force);
    bool fetchSubscriptions(bool force);
    bool fetchPaymentMethods(bool force);

    // Tests shorten the wait of an order-status request.
    void setOrderStatusTimeoutForTesting(int ms) { m_orderStatusTimeoutMs = ms; }

    // Empties the user's data and drops every reply still on its way. Runs on every change of the
    // log-in state.
    void invalidateUserCache();

public slots:
    bool fetchSiteConfig() { return fetchSiteConfig(false); }
    bool fetchSubscriptions() { return fetchSubscriptions(false); }
    bool fetchPaymentMethods() { return fetchPaymentMethods(false); }
    bool ensureSiteConfig() { return fetchSiteConfig(false); }
    bool ensureStoreData() { return loadStoreData(false); }
    bool refreshStoreData() { return loadStoreData(true); }
    bool preCreateOrder(int subscribeId, int quantity, int paymentId, const QString &coupon = QString());
    bool createOrder(int subscribeId, int quantity, int paymentId, const QString &coupon = QString());
    bool createResetTrafficOrder(int userSubscribeId, int paymentId);
    // Pays from the account balance (reward points): createOrder with the balance method.
    bool createBalanceOrder(int subscribeId, int quantity);
    bool checkoutOrder(const QString &orderNo, const QString &device = QString());
    bool fetchOrderStatus(const QString &orderNo);
    void cancelOrderStatusPolling();
    QVariantMap getSubscription(int index) const;
    QVariantMap getPaymentMethod(int index) const;
    bool fetchOrderPreview(int subscribeId, int quantity, int paymentId);
    QVariantMap getOrderPreview(int subscribeId, int quantity, int paymentId) const;

signals:
    void isLoadingChanged();
    void siteConfigChanged();
    void subscriptionsChanged();
    void paymentMethodsChanged();
    void storeDataChanged();
    void preOrderChanged();
    void orderPreviewChanged();
    void orderCreated(const QString &orderNo);
    void checkoutReady(const QString &checkoutUrl, const QString &checkoutType, const QString &payUrl,
                       const QString &qrCode, const QString &urlScheme);
    void balanceCheckoutCompleted(const QString &orderNo);
    void orderStatusUpdated(const QString &orderNo, int status);
    void orderStatusFailed(const QString &orderNo, const QString &error);
    void operationFailed(const QString &error);

private:
    enum class DataSet
    {
        SiteConfig,
        Plans,
        PaymentMethods
    };
    struct StoreLoad;
    using LoadPtr = std::shared_ptr<StoreLoad>;

    // storeCatalogue.cpp
    // Fetched (`fetchedAt` above 0) less than `ttlMs` ago.
    bool isCacheFresh(qint64 fetchedAt, qint64 ttlMs) const;
    bool isFresh(DataSet set) const;
    void requestDataSet(const LoadPtr &load, DataSet set, const QString &token, bool retryAllowed);
    void handleDataSetReply(const LoadPtr &load, DataSet set, const QString &tokenSent, bool retryAllowed,
                            const QJsonObject &reply);
    void handleDataSetFailure(const LoadPtr &load, DataSet set, const QString &tokenSent, bool retryAllowed,
                              const NetworkError &error);
    bool retryAfterAuthFailure(const LoadPtr &load, DataSet set, const QString &tokenSent, bool retryAllowed);
    void finishDataSet(const LoadPtr &load, const QString &error);
    bool fetchUserDataSet(DataSet set, bool force);
    // Stores a successful reply; otherwise gives the failure text.
    bool applyDataSetReply(DataSet set, const QJsonObject &reply, QString *failure);
    void emitDataSetChanged(DataSet set);

    // storeOrders.cpp
    // The preview cache's key and the order bodies (StoreRules).
    QString orderPreviewKey(int subscribeId, int quantity, int paymentId) const;
    QByteArray buildOrderRequestBody(int subscribeId, int quantity, int paymentId,
                                     const QString &coupon) const;
    QByteArray buildRenewalOrderRequestBody(int userSubscribeId, int quantity, int paymentId,
                                            const QString &coupon) const;
    QByteArray buildResetTrafficOrderRequestBody(int userSubscribeId, int paymentId) const;
    bool resolveRenewalUserSubscribeId(int subscribeId, const QString &token, int &userSubscribeId);
    void storeOrderPreview(const QString &key, const API::PreOrderData &preview);

    void setLoading(bool value);
    // False, after operationFailed("Not logged in"), when nobody is logged in.
    bool ensureLoggedIn();
    void handleNetworkError(const NetworkError &error);
    // A synchronous POST for the user. A transport failure clears isLoading, is reported, and
    // gives no reply.
    std::optional<QJsonObject> postOrReport(const QString &url, const QString &token, const QByteArray &body);
    // operationFailed with the backend's msg, or `fallback` when it gave none.
    void reportRefusal(const QString &msg, const QString &fallback);
    // The failure to report when the account changed while a synchronous request waited.
    QString sessionChangedFailure(const QString &fallback) const;

    bool m_isLoading = false;
    QString m_currencySymbol = QStringLiteral("$");
    std::vector<API::Subscribe> m_subscriptions;
    std::vector<API::PaymentMethod> m_paymentMethods;
    int m_balancePaymentId = 0;
    API::PreOrderData m_preOrder;
    QHash<QString, API::PreOrderData> m_orderPreviews;
    bool m_orderStatusInFlight = false;
    QString m_orderStatusOrderNo;
    int m_storeLoadGeneration = 0;
    bool m_storeLoadInFlight = false;
    QSet<QString> m_orderPreviewsInFlight;
    int m_orderPreviewRevision = 0;
    qint64 m_siteConfigFetchedAt = 0;
    qint64 m_subscriptionsFetchedAt = 0;
    qint64 m_paymentMethodsFetchedAt = 0;
    QString m_subscriptionsLanguage;
    QString m_subscriptionsOwnerEmail;
    QString m_paymentMethodsOwnerEmail;
    // Moved on by every change of the log-in state: previews and synchronous requests that
    // started before it belong to the previous account.
    quint64 m_userGeneration = 0;
    int m_orderStatusTimeoutMs = OrderStatusTimeoutMs;
};
