-- statistics for one operator: sale bills
-- expect: query
select count(Consume_id),sum(Reserve),sum(Cash),sum(Credit_Card),sum(Integral),sum(Debt),sum(EraseMoney),sum(FK_Djq),sum(FK_Zfb),sum(FK_Wx),sum(FK_Qt) from M_Consume  where Date_Time>='2026-11-01 10:15:32' and Date_Time<='2026-12-01 10:15:32' and Consume_Money>=0  and Consume_Degree=0 and del_zt=0 and U_Name='李收银'
GO
-- statistics for one operator: return bills
-- expect: query
select count(Consume_id),sum(abs(Reserve)),sum(abs(Cash)),sum(abs(Credit_Card)),sum(abs(Integral)),sum(FK_Djq),sum(FK_Zfb),sum(FK_Wx),sum(FK_Qt) from M_Consume where Date_Time>='2026-11-01 10:15:32' and Date_Time<='2026-12-01 10:15:32' and Consume_Money<0  and Consume_Degree=0 and del_zt=0 and U_Name='李收银'
GO
-- statistics for one operator: count-card bills
-- expect: query
select count(Consume_id),sum(Consume_Degree) from M_Consume where Date_Time>='2026-11-01 10:15:32' and Date_Time<='2026-12-01 10:15:32' and Consume_Degree<>0 and del_zt=0 and U_Name='李收银'
GO
-- statistics for one operator: stored-value recharges
-- expect: query
select sum(M_Money),sum(Preferential_Money) from M_Money where Money_DateTime>='2026-11-01 10:15:32' and Money_DateTime<='2026-12-01 10:15:32' and Money_State=1 and U_Name='李收银'
GO
-- statistics for one operator: count-card recharges
-- expect: query
select sum(M_Money),sum(Preferential_Money) from M_Money where Money_DateTime>='2026-11-01 10:15:32' and Money_DateTime<='2026-12-01 10:15:32' and Money_State=2 and U_Name='李收银'
GO
-- statistics for one operator: purchases
-- expect: query
select count(id),sum(Amount_IN),sum(Price*Amount_IN) from StockChange where Date_Time>='2026-11-01 10:15:32' and Date_Time<='2026-12-01 10:15:32' and State=0 and U_Name='李收银'
GO
-- statistics for one operator: returns to supplier
-- expect: query
select count(id),sum(Amount_OUT),sum(Price*Amount_OUT) from StockChange where Date_Time>='2026-11-01 10:15:32' and Date_Time<='2026-12-01 10:15:32' and State=1 and U_Name='李收银'
GO
-- statistics for all operators: sale bills
-- expect: query
select count(Consume_id),sum(Reserve),sum(Cash),sum(Credit_Card),sum(Integral),sum(Debt),sum(EraseMoney),sum(FK_Djq),sum(FK_Zfb),sum(FK_Wx),sum(FK_Qt) from M_Consume  where Date_Time>='2026-01-01 00:00:00' and Date_Time<='2026-12-01 23:59:59' and Consume_Money>=0  and Consume_Degree=0 and del_zt=0
GO
-- statistics for all operators: return bills
-- expect: query
select count(Consume_id),sum(abs(Reserve)),sum(abs(Cash)),sum(abs(Credit_Card)),sum(abs(Integral)),sum(FK_Djq),sum(FK_Zfb),sum(FK_Wx),sum(FK_Qt) from M_Consume where Date_Time>='2026-01-01 00:00:00' and Date_Time<='2026-12-01 23:59:59' and Consume_Money<0  and Consume_Degree=0 and del_zt=0
GO
-- statistics for all operators: count-card bills
-- expect: query
select count(Consume_id),sum(Consume_Degree) from M_Consume where Date_Time>='2026-01-01 00:00:00' and Date_Time<='2026-12-01 23:59:59' and Consume_Degree<>0 and del_zt=0
GO
-- statistics for all operators: stored-value recharges
-- expect: query
select sum(M_Money),sum(Preferential_Money) from M_Money where Money_DateTime>='2026-01-01 00:00:00' and Money_DateTime<='2026-12-01 23:59:59' and Money_State=1
GO
-- statistics for all operators: count-card recharges
-- expect: query
select sum(M_Money),sum(Preferential_Money) from M_Money where Money_DateTime>='2026-01-01 00:00:00' and Money_DateTime<='2026-12-01 23:59:59' and Money_State=2
GO
-- statistics for all operators: purchases
-- expect: query
select count(id),sum(Amount_IN),sum(Price*Amount_IN) from StockChange where Date_Time>='2026-01-01 00:00:00' and Date_Time<='2026-12-01 23:59:59' and State=0
GO
-- statistics for all operators: returns to supplier
-- expect: query
select count(id),sum(Amount_OUT),sum(Price*Amount_OUT) from StockChange where Date_Time>='2026-01-01 00:00:00' and Date_Time<='2026-12-01 23:59:59' and State=1
GO
-- current stock of enabled goods
-- expect: query
select sum(S_Amount),sum(S_Amount*Cost_Price),sum(S_Price*S_Amount) from Goods where G_State=1
GO
