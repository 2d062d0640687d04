-- The eight tables of the platform database as the console uses them. Column names, including
-- their letter case, are what the console reads by name.
SET NAMES utf8mb4;

CREATE TABLE IF NOT EXISTS zqv_admin_member (
    user VARCHAR(64) NOT NULL,
    passwd VARCHAR(32) NOT NULL,
    name VARCHAR(128) NOT NULL,
    re_passwd VARCHAR(16) NOT NULL DEFAULT '',
    KEY idx_user (user),
    KEY idx_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS zqv_shop_sub_admin (
    sub_user VARCHAR(64) NOT NULL,
    passwd VARCHAR(64) NOT NULL DEFAULT '',
    time VARCHAR(32) NOT NULL DEFAULT '',
    cj_name VARCHAR(128) NOT NULL DEFAULT '',
    is_zhangdan TINYINT NOT NULL DEFAULT 0,
    is_shanghu TINYINT NOT NULL DEFAULT 0,
    is_liushui TINYINT NOT NULL DEFAULT 0,
    is_peizhi TINYINT NOT NULL DEFAULT 0,
    is_quanma TINYINT NOT NULL DEFAULT 0,
    nickname VARCHAR(128) NOT NULL DEFAULT '',
    PRIMARY KEY (sub_user),
    KEY idx_cj_name (cj_name)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS zqv_shop_member (
    user VARCHAR(64) NOT NULL DEFAULT '',
    passwd VARCHAR(32) NOT NULL DEFAULT '',
    time VARCHAR(32) NOT NULL DEFAULT '',
    shopid VARCHAR(16) NOT NULL,
    shopname VARCHAR(128) NOT NULL DEFAULT '',
    cj_name VARCHAR(128) NOT NULL DEFAULT '',
    name VARCHAR(128) NOT NULL DEFAULT '',
    huabei TINYINT NOT NULL DEFAULT 0,
    shouxufei TINYINT NOT NULL DEFAULT 0,
    sub_admin VARCHAR(64) NOT NULL DEFAULT '',
    UNIQUE KEY uk_shopid (shopid),
    KEY idx_user (user),
    KEY idx_cj_name (cj_name),
    KEY idx_sub_admin (sub_admin),
    KEY idx_shopname (shopname)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS zqv_shop_tools (
    store_id VARCHAR(64) NOT NULL DEFAULT '',
    koubei_shopid VARCHAR(64) NOT NULL DEFAULT '',
    auth_token VARCHAR(128) NOT NULL DEFAULT '',
    wx_key VARCHAR(64) NOT NULL DEFAULT '',
    wx_appid VARCHAR(64) NOT NULL DEFAULT '',
    wx_mch_id VARCHAR(32) NOT NULL DEFAULT '',
    wx_sub_mch_id VARCHAR(32) NOT NULL DEFAULT '',
    shopid VARCHAR(16) NOT NULL,
    shopname VARCHAR(128) NOT NULL DEFAULT '',
    cj_name VARCHAR(128) NOT NULL DEFAULT '',
    sub_admin VARCHAR(64) NOT NULL DEFAULT '',
    openid VARCHAR(512) NOT NULL DEFAULT '',
    push_openid VARCHAR(512) NOT NULL DEFAULT '',
    huabei_mini VARCHAR(32) NOT NULL DEFAULT '',
    huabei_max VARCHAR(32) NOT NULL DEFAULT '',
    huabei6 TINYINT NOT NULL DEFAULT 0,
    huabei12 TINYINT NOT NULL DEFAULT 0,
    UNIQUE KEY uk_shopid (shopid),
    KEY idx_cj_name (cj_name),
    KEY idx_sub_admin (sub_admin),
    KEY idx_shopname (shopname)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS zqv_shop_sub_member (
    passwd VARCHAR(32) NOT NULL DEFAULT '',
    name VARCHAR(64) NOT NULL DEFAULT '',
    shopid VARCHAR(16) NOT NULL DEFAULT '',
    shopname VARCHAR(128) NOT NULL DEFAULT '',
    workid VARCHAR(32) NOT NULL DEFAULT '',
    KEY idx_shopid (shopid)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS zqv_shop_paylog (
    Shopid VARCHAR(16) NOT NULL DEFAULT '',
    Shoppayid VARCHAR(64) NOT NULL DEFAULT '',
    Payclass VARCHAR(32) NOT NULL DEFAULT '',
    Money DECIMAL(12,2) NOT NULL DEFAULT 0,
    Time BIGINT NOT NULL DEFAULT 0,
    Shopname VARCHAR(128) NOT NULL DEFAULT '',
    Workid VARCHAR(32) NOT NULL DEFAULT '',
    Name VARCHAR(64) NOT NULL DEFAULT '',
    status VARCHAR(16) NOT NULL DEFAULT '',
    sxf DECIMAL(12,2) NOT NULL DEFAULT 0,
    KEY idx_shop_time (Shopid, Time),
    KEY idx_shopname_time (Shopname, Time),
    KEY idx_time (Time)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS zqv_shop_code (
    Shopid VARCHAR(16) NOT NULL DEFAULT '',
    code_class VARCHAR(32) NOT NULL DEFAULT '',
    money DECIMAL(12,2) NOT NULL DEFAULT 0,
    time BIGINT NOT NULL DEFAULT 0,
    KEY idx_shop_time (Shopid, time)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE IF NOT EXISTS lanxiu_refund_log (
    shopid VARCHAR(16) NOT NULL DEFAULT '',
    out_trade_no VARCHAR(64) NOT NULL DEFAULT '',
    pay_class VARCHAR(32) NOT NULL DEFAULT '',
    pay_money DECIMAL(12,2) NOT NULL DEFAULT 0,
    pay_time VARCHAR(32) NOT NULL DEFAULT '',
    refund_money DECIMAL(12,2) NOT NULL DEFAULT 0,
    refund_time VARCHAR(19) NOT NULL DEFAULT '',
    KEY idx_shop_refund_time (shopid, refund_time)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;
