-- Demo data for the run command: one provider with a main account and a sub-account, thirty-six
-- merchants, payments of every class over the last two weeks, refunds and coupons.
-- Logins: main account demo / demo123, sub-account demo_sub / sub123.
SET NAMES utf8mb4;
-- Stored date-time texts are UTC+8 wall-clock times, whatever clock the server keeps.
SET time_zone = '+08:00';

DELETE FROM zqv_admin_member WHERE name = '示范服务商';
DELETE FROM zqv_shop_sub_admin WHERE cj_name = '示范服务商';
DELETE FROM zqv_shop_member WHERE cj_name = '示范服务商';
DELETE FROM zqv_shop_tools WHERE cj_name = '示范服务商';
DELETE FROM zqv_shop_sub_member WHERE shopid LIKE 'DEMO%';
DELETE FROM zqv_shop_paylog WHERE Shopid LIKE 'DEMO%';
DELETE FROM zqv_shop_code WHERE Shopid LIKE 'DEMO%';
DELETE FROM lanxiu_refund_log WHERE shopid LIKE 'DEMO%';

INSERT INTO zqv_admin_member (user, passwd, name, re_passwd)
VALUES ('demo', MD5('demo123'), '示范服务商', '');

INSERT INTO zqv_shop_sub_admin (sub_user, passwd, time, cj_name, is_zhangdan, is_shanghu, is_liushui,
                                is_peizhi, is_quanma, nickname)
VALUES ('demo_sub', 'sub123', DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s'), '示范服务商', 1, 0, 1, 0, 1, '城东店长');

-- Merchants DEMO000000000001 .. DEMO000000000036; every third one is assigned to the sub-account.
INSERT INTO zqv_shop_member (user, passwd, time, shopid, shopname, cj_name, name, huabei, shouxufei, sub_admin)
SELECT CONCAT('shop', seq), MD5('123456'), DATE_FORMAT(NOW() - INTERVAL seq DAY, '%Y-%m-%d %H:%i:%s'),
       CONCAT('DEMO', LPAD(seq, 12, '0')),
       CONCAT(ELT(1 + seq % 6, '城东', '城西', '南门', '北街', '河畔', '新区'), seq, '号店'),
       '示范服务商', CONCAT(ELT(1 + seq % 6, '城东', '城西', '南门', '北街', '河畔', '新区'), seq, '号店'),
       seq % 2, seq % 3 = 0, IF(seq % 3 = 0, 'demo_sub', '')
FROM seq_1_to_36;

INSERT INTO zqv_shop_tools (store_id, koubei_shopid, auth_token, wx_key, wx_appid, wx_mch_id, wx_sub_mch_id,
                            shopid, shopname, cj_name, sub_admin, openid, push_openid, huabei_mini,
                            huabei_max, huabei6, huabei12)
SELECT CONCAT('S', seq), CONCAT('K', seq), '', '', '', '', CONCAT('1900', LPAD(seq, 6, '0')),
       shopid, shopname, cj_name, sub_admin, '', '', '100', '5000', seq % 2, 0
FROM zqv_shop_member JOIN seq_1_to_36 ON shopid = CONCAT('DEMO', LPAD(seq, 12, '0'))
WHERE seq <= 12;

-- Staff logins for the first merchants.
INSERT INTO zqv_shop_sub_member (passwd, name, shopid, shopname, workid)
SELECT MD5('8888'), CONCAT('收银员', seq), shopid, shopname, CONCAT('10', seq)
FROM zqv_shop_member JOIN seq_1_to_6 ON shopid = CONCAT('DEMO', LPAD(seq, 12, '0'));

-- Payments: twelve per merchant over the last fourteen days, every class, most of them paid.
INSERT INTO zqv_shop_paylog (Shopid, Shoppayid, Payclass, Money, Time, Shopname, Workid, Name, status, sxf)
SELECT m.shopid,
       CONCAT(DATE_FORMAT(NOW(), '%Y%m%d'), LPAD(m.n, 3, '0'), LPAD(p.seq, 4, '0')),
       ELT(1 + (m.n + p.seq) % 5, '支付宝', '微信支付', '支付宝6期', '支付宝12期', '龙支付'),
       ROUND(5 + ((m.n * 37 + p.seq * 53) % 2000) / 7, 2),
       UNIX_TIMESTAMP(NOW()) - ((m.n * 7919 + p.seq * 104729) % (14 * 86400)),
       m.shopname, CONCAT('10', 1 + p.seq % 3), CONCAT('收银员', 1 + p.seq % 3),
       IF(p.seq % 7 = 0, '未支付', '已支付'), 0
FROM (SELECT shopid, shopname, CAST(SUBSTRING(shopid, 5) AS UNSIGNED) AS n FROM zqv_shop_member
      WHERE cj_name = '示范服务商') m
JOIN seq_1_to_12 p;

-- Refunds of some paid orders.
INSERT INTO lanxiu_refund_log (shopid, out_trade_no, pay_class, pay_money, pay_time, refund_money, refund_time)
SELECT Shopid, Shoppayid, Payclass, Money, FROM_UNIXTIME(Time, '%Y-%m-%d %H:%i:%s'), ROUND(Money / 2, 2),
       FROM_UNIXTIME(Time + 3600, '%Y-%m-%d %H:%i:%s')
FROM zqv_shop_paylog WHERE Shopid LIKE 'DEMO%' AND status = '已支付' AND CAST(RIGHT(Shoppayid, 4) AS UNSIGNED) % 5 = 0;

-- Coupons of the three classes.
INSERT INTO zqv_shop_code (Shopid, code_class, money, time)
SELECT m.shopid, ELT(1 + (m.n + c.seq) % 3, '微团券', '口碑券', '点评团购券'), 10 + (m.n + c.seq) % 5 * 10,
       UNIX_TIMESTAMP(NOW()) - ((m.n * 3571 + c.seq * 7727) % (14 * 86400))
FROM (SELECT shopid, CAST(SUBSTRING(shopid, 5) AS UNSIGNED) AS n FROM zqv_shop_member
      WHERE cj_name = '示范服务商') m
JOIN seq_1_to_4 c;
