.pragma library

// One table for both plan cards (the connection page's and the side menu's): a VIP plan whose
// figures arrive as the subscription map hands them on, and what each card shows for them.
// Traffic of 0 or less is no limit (no usage, no share left), an expiry of 0 or less never comes,
// a reset of 0 or less is none, and byte counts below 0 count as nothing; a figure that had no
// reading arrives as NaN and shows "—". `usage`, `remaining` and `reset` are the texts shown, or
// null where the card shows none.

var gib = 1024 * 1024 * 1024;
var day = 86400000;
var hour = 3600000;

// 100 GB granted, 34 GB used, expired on 2023-11-15, no reset, no traffic reset on offer.
function plan(figures) {
    return Object.assign({ url: "https://api.brindlow.example/api/subscribe?token=vip", tier: "vip",
                           traffic: 100 * gib, download: 30 * gib, upload: 4 * gib, expire_time: 1700000000000,
                           reset_time: 0, has_remaining_traffic: true, can_reset_traffic: false }, figures);
}

function rows(now) {
    const expired = "Expires 2023-11-15 06:13 UTC+8";
    const never = "Expires No expiration limit";
    const resetIn3 = now + 3 * day - hour;
    return [
        { tag: "traffic 0: no limit", plan: plan({ traffic: 0 }), expiry: expired, usage: null, remaining: null,
          reset: null },
        { tag: "traffic -1: no limit", plan: plan({ traffic: -1 }), expiry: expired, usage: null, remaining: null,
          reset: null },
        { tag: "traffic 2^63 - 1", plan: plan({ traffic: 9223372036854775807, download: 0, upload: 0 }),
          expiry: expired, usage: "0 GB / 8388608 TB", remaining: "100% remaining", reset: null },
        { tag: "traffic as numeric text", plan: plan({ traffic: String(100 * gib) }), expiry: expired,
          usage: "34.0 GB / 100 GB", remaining: "66% remaining", reset: null },
        { tag: "traffic unknown", plan: plan({ traffic: NaN }), expiry: expired, usage: "34.0 GB / —",
          remaining: "— remaining", reset: null },
        { tag: "download -1 counts as none", plan: plan({ download: -1, upload: 0 }), expiry: expired,
          usage: "0 GB / 100 GB", remaining: "100% remaining", reset: null },
        { tag: "expiry 0: never", plan: plan({ expire_time: 0 }), expiry: never, usage: "34.0 GB / 100 GB",
          remaining: "66% remaining", reset: null },
        { tag: "expiry -1: never", plan: plan({ expire_time: -1 }), expiry: never, usage: "34.0 GB / 100 GB",
          remaining: "66% remaining", reset: null },
        { tag: "expiry far ahead", plan: plan({ expire_time: 4102444800000 }), expiry: "Expires 2100-01-01 08:00 UTC+8",
          usage: "34.0 GB / 100 GB", remaining: "66% remaining", reset: null },
        { tag: "expiry as numeric text", plan: plan({ expire_time: "1700000000000" }), expiry: expired,
          usage: "34.0 GB / 100 GB", remaining: "66% remaining", reset: null },
        { tag: "expiry unknown", plan: plan({ expire_time: NaN }), expiry: "Expires —", usage: "34.0 GB / 100 GB",
          remaining: "66% remaining", reset: null },
        { tag: "reset -1: none", plan: plan({ reset_time: -1 }), expiry: expired, usage: "34.0 GB / 100 GB",
          remaining: "66% remaining", reset: null },
        { tag: "reset as numeric text", plan: plan({ reset_time: String(resetIn3) }), expiry: expired,
          usage: "34.0 GB / 100 GB", remaining: "66% remaining", reset: "Days until reset 3d" },
        { tag: "reset unknown", plan: plan({ reset_time: NaN }), expiry: expired, usage: "34.0 GB / 100 GB",
          remaining: "66% remaining", reset: "Days until reset —d" },
        { tag: "every figure 0 or less: the header alone",
          plan: plan({ traffic: -1, download: -1, upload: -1, expire_time: -1, reset_time: -1 }), expiry: never,
          usage: null, remaining: null, reset: null }
    ];
}
