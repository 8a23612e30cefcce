.pragma library

// Failure texts of the application objects and of the backend, mapped to the translation key the
// pages show for them. This table is the contract between the emitters and the dictionaries: a
// handler message that changes its wording must change its row here too. Phrases are written in
// their comparison form (see normalizedErrorPhrase), grouped by key.
const rows = [
    ["error_user_not_found", ["user does not exist", "user not found", "user not exist", "user telephone not exist",
                              "user telephone exist", "user does not found", "mobile not bind"]],
    ["error_invalid_credentials", ["invalid email or password", "invalid credentials", "user password error",
                                   "password error", "wrong password", "incorrect password", "email or password error",
                                   "account or password error", "username or password error", "user email error"]],
    ["error_invalid_phone_credentials", ["invalid phone number or password"]],
    ["error_email_required", ["email is a required field"]],
    ["error_invalid_email", ["invalid email", "email format error", "email is invalid"]],
    ["error_password_required", ["password is a required field"]],
    ["error_code_required", ["code is a required field"]],
    ["error_invalid_code", ["invalid code", "code error", "invalid verification code", "verification code is invalid"]],
    ["error_code_expired", ["verification code expired", "code expired"]],
    ["error_email_taken", ["email already exists", "email already registered", "user already exists"]],
    ["error_phone_taken", ["telephone already exists", "telephone exist", "telephone already registered",
                           "mobile already bind"]],
    ["error_invalid_phone", ["telephone number error", "invalid phone number"]],
    ["error_phone_auth_disabled", ["sms login is not enabled", "telephone login is not enabled"]],
    ["error_send_code_failed", ["failed to send code", "failed to send verification code"]],
    ["error_reset_password_failed", ["failed to reset password"]],
    ["error_login_failed", ["login failed"]],
    ["error_register_failed", ["registration failed"]],
    ["error_auth_required", ["authentication required", "not logged in"]],
    // The two Chinese rows are the backend's own "please log in first" messages.
    ["error_auth_expired", ["authentication expired, please log in again", "invalid access", "请先登录", "请先登陆"]],
    ["error_timeout", ["connection timed out"]],
    ["error_connection", ["unable to connect to server"]],
    ["error_server", ["server error, please try again later"]],
    ["error_rate_limited", ["too many requests"]],
    // The request layer's own refusals of a reply.
    ["error_reply_deadline", ["no complete reply in time"]],
    ["error_reply_too_large", ["reply too large"]],
    ["error_reply_cut_short", ["connection closed before the whole reply arrived"]],
    ["error_redirect_refused", ["insecure redirect"]],
    ["error_fetch_failed", ["failed to fetch current subscriptions", "failed to fetch site config",
                            "failed to fetch subscriptions", "failed to fetch payment methods",
                            "failed to fetch ticket detail", "failed to fetch subscription config"]],
    ["error_order_failed", ["failed to calculate order", "failed to create order", "failed to checkout",
                            "missing order number"]],
    ["error_checkout_url_missing", ["no checkout url in response"]],
    ["error_ticket_failed", ["failed to create ticket", "failed to create reply", "failed to close ticket"]],
    ["ticket_image_read_failed", ["failed to read ticket image"]],
    ["ticket_image_format_unsupported", ["unsupported ticket image format"]],
    ["ticket_image_conversion_failed", ["failed to convert ticket image"]],
    ["ticket_image_too_large", ["ticket image exceeds maximum size"]],
    ["ticket_image_upload_failed", ["failed to upload ticket image"]],
    ["error_update_url_unavailable", ["app update url is unavailable"]],
    ["free_plan_claim_unavailable", ["feature not enabled"]],
    ["coupon_invalid", ["coupon does not exist", "coupon not found", "invalid coupon"]],
    ["balance_payment_unavailable", ["balance payment method is unavailable"]],
    // The backend's success word in a failure slot says nothing useful.
    ["error_unknown", ["success"]]
];

function buildTable() {
    const table = {};
    for (let i = 0; i < rows.length; ++i) {
        const phrases = rows[i][1];
        for (let j = 0; j < phrases.length; ++j)
            table[phrases[j]] = rows[i][0];
    }
    return Object.freeze(table);
}

// Normalised phrase → translation key.
var phrases = buildTable();

const trailingPunctuation = ".!?;:。！？；：";

// The comparison form of a failure text: trimmed, lower-cased, inner runs of white space (the
// Unicode set, ideographic space included) made one blank, and closing sentence punctuation
// stripped. Inner punctuation, and a closing comma, bracket or ellipsis, stay.
function normalizedErrorPhrase(raw) {
    let text = String(raw).trim().toLowerCase().replace(/\s+/g, " ");
    while (text.length > 0 && trailingPunctuation.indexOf(text.charAt(text.length - 1)) !== -1)
        text = text.slice(0, -1).replace(/\s+$/, "");
    return text;
}

// The translation key of a failure text: "error_unknown" for a missing or empty text, "" when the
// table has no row for it (the page then shows the text as it came).
function errorKey(raw) {
    if (raw === undefined || raw === null || String(raw) === "")
        return "error_unknown";
    const normalized = normalizedErrorPhrase(raw);
    // The backend appends details to these two, so they match as prefixes.
    if (normalized.startsWith("user telephone exist") || normalized.startsWith("user telephone not exist"))
        return "error_user_not_found";
    return Object.prototype.hasOwnProperty.call(phrases, normalized) ? phrases[normalized] : "";
}
