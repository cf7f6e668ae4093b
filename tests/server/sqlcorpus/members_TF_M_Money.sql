-- member lookup, empty card field
-- expect: query
select M_id,M_Name,C_B_Name,C_D_Name,M_Money,M_Degree,M_Tel,Chain_IC from Member
GO
-- member lookup with text
-- expect: query
select M_id,M_Name,C_B_Name,C_D_Name,M_Money,M_Degree,M_Tel,Chain_IC from Member where M_id like '%0001%' or M_Name like '%0001%' or M_Shorthand like '%0001%'
GO
-- stored-value card type of the member
-- expect: query
select C_Bz,C_Percent from Bank_Card where C_B_Name='储值优惠卡'
GO
-- count-card type of the member
-- expect: query
select C_Bz,C_Expenditure,C_Degree from Degree_Card where C_D_Name='洗车十次卡'
GO
-- member values after the payment, for the text message
-- expect: query
select M_ID,M_Name,M_Integral,M_Money,M_Consume,M_Tel from Member where M_ID='00012'
GO
-- payment history of the member
-- expect: query
select id,Money_State,Money_Bz,Money_DateTime,M_Money from M_Money where M_id='00012' order by Money_DateTime desc
GO
