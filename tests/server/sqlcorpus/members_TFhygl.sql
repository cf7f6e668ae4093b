-- search, empty text, usable members only
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,C_Name,ygmc,OpenID,NickName from Member where 0=0  and M_State=0 order by Add_Data desc
GO
-- search with a quoted name, usable members only
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,C_Name,ygmc,OpenID,NickName from Member where 0=0  and (M_id like '%O''Brien%' or M_Name like '%O''Brien%' or M_Shorthand like '%O''Brien%' or M_Tel like '%O''Brien%') and M_State=0 order by Add_Data desc
GO
-- search by phone fragment, disabled members shown
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,C_Name,ygmc,OpenID,NickName from Member where 0=0  and (M_id like '%1390571%' or M_Name like '%1390571%' or M_Shorthand like '%1390571%' or M_Tel like '%1390571%') order by Add_Data desc
GO
-- introducer tree records
-- expect: query
select M_id,M_Name,M_Introducer from member where M_State=0
GO
-- tree root selected
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,C_Name,ygmc,OpenID,NickName from Member where 0=0  and M_State=0 order by Add_Data desc
GO
-- tree node selected: members introduced directly or indirectly
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,C_Name,ygmc,OpenID,NickName from Member where 0=0  and M_ID in ('00003','00007','00015') and M_State=0 order by Add_Data desc
GO
-- tree search, empty text
-- expect: query
select m_id,m_name from member
GO
-- tree search with text
-- expect: query
select m_id,m_name from member where (M_id like '%王%' or M_Name like '%王%' or M_Shorthand like '%王%')
GO
-- detail tab: consumption records
-- expect: query
 select Consume_id,Date_Time,M_id,Consume_Money,U_Name,R_Integral,R_Money,Cash,Reserve, Credit_Card,Debt,Integral,Consume_BZ,Consume_Degree from M_Consume where M_id='00012' and del_zt=0 order by Date_Time desc
GO
-- detail tab: payment records
-- expect: query
 select id,Money_State,Money_Bz,Money_DateTime,M_Money,Preferential_Money,M_Degree from M_Money where M_id='00012' order by Money_DateTime desc
GO
-- detail tab: sub-cards
-- expect: query
 select * from Child_Member where M_ID='00012'
GO
-- deposit: stored-value card type
-- expect: query
select C_Bz,C_Percent from Bank_Card where C_B_Name='储值优惠卡'
GO
-- deposit: count-card type
-- expect: query
select C_Bz,C_Expenditure,C_Degree from Degree_Card where C_D_Name='洗车十次卡'
GO
