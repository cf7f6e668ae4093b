-- payment records, all kinds, all branches, no text
-- expect: query
 select M_Money.id,M_Money.M_id,M_Name,Money_State,M_Money.M_Money,Preferential_Money, M_Money.C_Name,M_Money.M_Degree,Money_Bz,Money_DateTime,M_Money.U_Name,M_Money.Integral from M_Money,Member where M_Money.M_id=Member.M_id and left(Money_DateTime,10)>='2026-11-01' and left(Money_DateTime,10)<='2026-12-01' order by Money_DateTime desc
GO
-- payment records, stored-value only, one branch, text with a quote
-- expect: query
 select M_Money.id,M_Money.M_id,M_Name,Money_State,M_Money.M_Money,Preferential_Money, M_Money.C_Name,M_Money.M_Degree,Money_Bz,Money_DateTime,M_Money.U_Name,M_Money.Integral from M_Money,Member where M_Money.M_id=Member.M_id and left(Money_DateTime,10)>='2026-11-01' and left(Money_DateTime,10)<='2026-12-01' and Money_State=1 and M_Money.c_name='D''Arcy店' and (M_Money.M_id like '%O''Brien%' or M_Name like '%O''Brien%' or M_Shorthand like '%O''Brien%') order by Money_DateTime desc
GO
-- payment records, count-card only, all dates
-- expect: query
 select M_Money.id,M_Money.M_id,M_Name,Money_State,M_Money.M_Money,Preferential_Money, M_Money.C_Name,M_Money.M_Degree,Money_Bz,Money_DateTime,M_Money.U_Name,M_Money.Integral from M_Money,Member where M_Money.M_id=Member.M_id and left(Money_DateTime,10)>='2000-01-01' and left(Money_DateTime,10)<='2026-12-01' and Money_State=2 order by Money_DateTime desc
GO
