-- member statistics with every filter
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,C_Name,M_Tel,M_Credentials,M_Address,M_Bz,Chain_IC,ygmc from Member where M_State=0 and (M_id like '%O''Brien%' or M_Name like '%O''Brien%' or M_Shorthand like '%O''Brien%') and C_R_Name='金卡会员' and C_B_Name='储值优惠卡' and C_D_Name='洗车十次卡' and C_Name='城东分店' order by Add_Data desc
GO
-- member statistics without filter
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,C_Name,M_Tel,M_Credentials,M_Address,M_Bz,Chain_IC,ygmc from Member where M_State=0 order by Add_Data desc
GO
