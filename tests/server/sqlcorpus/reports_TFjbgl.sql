-- shift figures: sale bills
-- expect: query
select count(Consume_id),sum(Reserve),sum(Cash),sum(Credit_Card),sum(Integral),sum(Debt),sum(EraseMoney),sum(FK_Djq),sum(FK_Zfb),sum(FK_Wx),sum(FK_Qt) from M_Consume  where Date_Time>='2026-12-01 08:00:00' and Date_Time<='2026-12-01 17:30:05' and Consume_Money>=0 and Consume_Degree=0 and U_Name='O''Brien' and del_zt=0
GO
-- shift figures: return bills
-- expect: query
select count(Consume_id),sum(abs(Reserve)),sum(abs(Cash)),sum(abs(Credit_Card)),sum(abs(Integral)),sum(FK_Djq),sum(FK_Zfb),sum(FK_Wx),sum(FK_Qt) from M_Consume where Date_Time>='2026-12-01 08:00:00' and Date_Time<='2026-12-01 17:30:05' and Consume_Money<0 and Consume_Degree=0 and U_Name='O''Brien' and del_zt=0
GO
-- shift figures: count-card bills
-- expect: query
select count(Consume_id),sum(Consume_Degree) from M_Consume where Date_Time>='2026-12-01 08:00:00' and Date_Time<='2026-12-01 17:30:05' and Consume_Degree<>0 and U_Name='O''Brien' and del_zt=0
GO
-- shift figures: stored-value recharges
-- expect: query
select sum(M_Money),sum(Preferential_Money) from M_Money where Money_DateTime>='2026-12-01 08:00:00' and Money_DateTime<='2026-12-01 17:30:05' and U_Name='O''Brien' and Money_State=1
GO
-- shift figures: count-card recharges
-- expect: query
select sum(M_Money),sum(Preferential_Money) from M_Money where Money_DateTime>='2026-12-01 08:00:00' and Money_DateTime<='2026-12-01 17:30:05' and U_Name='O''Brien' and Money_State=2
GO
-- shift figures: purchases
-- expect: query
select count(*),sum(Amount_IN),sum(Price*Amount_IN) from StockChange where Date_Time>='2026-12-01 08:00:00' and Date_Time<='2026-12-01 17:30:05' and U_Name='O''Brien' and State=0
GO
-- shift figures: returns to supplier
-- expect: query
select count(*),sum(Amount_OUT),sum(Price*Amount_OUT) from StockChange where Date_Time>='2026-12-01 08:00:00' and Date_Time<='2026-12-01 17:30:05' and U_Name='O''Brien' and State=1
GO
